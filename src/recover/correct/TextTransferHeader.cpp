// The header's bytes are copied without the CR of each CR LF pair and read by the usual header reader; a map from
// the copy back to the archive gives the data start.
#include "recover/correct/TextTransferHeader.h"

#include "format/MemorySource.h"
#include "recover/entry/LocalHeaderReader.h"

#include <algorithm>
#include <vector>

namespace zr::recover {

namespace {

// Fixed part, name and extra area, each of whose bytes may have gained a CR.
constexpr std::size_t kMaxRaw = 2 * (kLocalHeaderSize + 2 * 65535);

} // namespace

bool TextTransferHeader::Read(ByteSource& source, std::int64_t offset, EntryHeader& out) {
    std::vector<std::uint8_t> raw(
        static_cast<std::size_t>(std::min<std::int64_t>(source.Size() - offset, static_cast<std::int64_t>(kMaxRaw))));
    raw.resize(source.ReadAt(offset, raw.data(), raw.size()));
    std::vector<std::uint8_t> clean;
    std::vector<std::size_t> origin; // where each byte of clean lies in raw
    clean.reserve(raw.size());
    origin.reserve(raw.size() + 1);
    for (std::size_t at = 0; at < raw.size(); ++at) {
        if (raw[at] == '\r' && at + 1 < raw.size() && raw[at + 1] == '\n')
            continue;
        clean.push_back(raw[at]);
        origin.push_back(at);
    }
    origin.push_back(raw.size());
    MemorySource view(clean);
    EntryHeader header;
    if (LocalHeaderReader(view).Read(0, header) != HeaderRead::Ok)
        return false;
    const auto length = static_cast<std::size_t>(header.dataStart);
    if (origin[length] == length)
        return false; // no CR in the header: the transfer did not touch it
    header.offset = offset;
    header.dataStart = offset + static_cast<std::int64_t>(origin[length]);
    out = std::move(header);
    return true;
}

} // namespace zr::recover
