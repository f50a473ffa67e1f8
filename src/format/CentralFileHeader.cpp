// Decoding of the central header's fixed bytes.
#include "format/CentralFileHeader.h"

#include "format/ByteCursor.h"

namespace zr {

// Reads every field before testing anything, in the order the 46 fixed bytes store them, so that
// one check at the end decides the result.
std::optional<CentralFileHeader> DecodeCentralFileHeader(std::span<const std::uint8_t> bytes) {
    ByteCursor in(bytes);
    const std::uint32_t signature = in.Le32();
    CentralFileHeader h;
    h.versionMadeBy = in.Le16();
    // The 26 bytes shared with the local header go into h.local, whose signature field is left at
    // 0.
    ReadLocalHeaderFields(in, h.local);
    h.commentLength = in.Le16();
    h.diskStart = in.Le16();
    h.internalAttributes = in.Le16();
    h.externalAttributes = in.Le32();
    h.localHeaderOffset = in.Le32();
    // A span shorter than the fixed bytes and a wrong signature both give none.
    if (!in.Ok() || signature != kCentralHeaderSignature)
        return std::nullopt;
    return h;
}

} // namespace zr
