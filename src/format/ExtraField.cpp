// Reading the extra area's records.
#include "format/ExtraField.h"

#include <algorithm>

namespace zr {

std::optional<ExtraRecord> FirstExtraRecord(std::span<const std::uint8_t> area) {
    ByteCursor in(area);
    const std::uint16_t id = in.Le16();
    // length is widened to size_t so it can be compared with Remaining.
    const std::size_t length = in.Le16();
    if (!in.Ok())
        return std::nullopt;
    // The data is clipped to what is left: in a 10-byte area whose record claims 20 bytes, the
    // data is the last 6 bytes.
    return ExtraRecord{id, in.Bytes(std::min(length, in.Remaining()))};
}

Zip64Sizes DecodeZip64Sizes(std::span<const std::uint8_t> data) {
    ByteCursor in(data);
    Zip64Sizes sizes;
    // Each size stands alone: 12 bytes of data give the uncompressed size only, and fewer than 8
    // give neither.
    if (const std::uint64_t uncompressed = in.Le64(); in.Ok())
        sizes.uncompressed = uncompressed;
    if (const std::uint64_t compressed = in.Le64(); in.Ok())
        sizes.compressed = compressed;
    return sizes;
}

} // namespace zr
