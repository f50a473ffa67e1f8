// The ZIP64 sizes as both scanners take them from the extra area.
#include "scan/FirstZip64Record.h"

#include <algorithm>

namespace zr {

Zip64Sizes FirstZip64RecordSizes(std::span<const std::uint8_t> area) {
    const std::optional<ExtraRecord> record =
        FirstExtraRecord(area.first(std::min(area.size(), kFirstZip64RecordBytes)));
    if (!record || record->id != kZip64ExtraId)
        return {};
    return DecodeZip64Sizes(record->data);
}

} // namespace zr
