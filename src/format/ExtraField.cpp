// Reading the extra area's records.
#include "format/ExtraField.h"

#include <algorithm>

namespace zr {

std::optional<ExtraRecord> FirstExtraRecord(std::span<const std::uint8_t> area) {
    if (area.size() < 4)
        return std::nullopt;
    const std::size_t length = std::min<std::size_t>(ReadLe16(area.data() + 2), area.size() - 4);
    return ExtraRecord{ReadLe16(area.data()), area.subspan(4, length)};
}

Zip64Sizes DecodeZip64Sizes(std::span<const std::uint8_t> data) {
    Zip64Sizes sizes;
    if (data.size() >= 8)
        sizes.uncompressed = ReadLe64(data.data());
    if (data.size() >= 16)
        sizes.compressed = ReadLe64(data.data() + 8);
    return sizes;
}

} // namespace zr
