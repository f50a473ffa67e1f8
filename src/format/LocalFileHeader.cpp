// Decoding of the local header's fixed bytes.
#include "format/LocalFileHeader.h"

namespace zr {

// Shared by both decoders, so these reads must keep the order of the 26 bytes after the signature.
// Changing them changes the local and central layouts together.
void ReadLocalHeaderFields(ByteCursor& in, LocalFileHeader& h) {
    h.versionNeeded = in.Le16();
    h.flags = in.Le16();
    h.method = in.Le16();
    h.modTime = in.Le16();
    h.modDate = in.Le16();
    h.crc32 = in.Le32();
    h.compressedSize = in.Le32();
    h.uncompressedSize = in.Le32();
    h.nameLength = in.Le16();
    h.extraLength = in.Le16();
}

LocalFileHeader DecodeLocalFileHeader(std::span<const std::uint8_t, kLocalHeaderSize> bytes) {
    // The fixed-extent span guarantees all 30 bytes, so the cursor's state is never checked here.
    ByteCursor in(bytes);
    LocalFileHeader h;
    // The signature is kept for the caller to judge.
    h.signature = in.Le32();
    ReadLocalHeaderFields(in, h);
    return h;
}

} // namespace zr
