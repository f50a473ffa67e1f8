// Making the fixed-size record of an entry.
#include "scan/RecoveredEntry.h"

#include <algorithm>
#include <cstring>

namespace zr {

namespace {
// This leaves one unit of szDateTime for the terminator, giving 59 text units.
constexpr std::size_t kDateUnits = sizeof(RecoveredEntry::szDateTime) / sizeof(char16_t) - 1;
} // namespace

void FillRecoveredEntry(const FoundEntry& found, std::u16string_view dateText, RecoveredEntry& record) {
    // The zeroing also leaves a zero unit after the copied date and name, which terminates both.
    std::memset(&record, 0, sizeof record); // padding included
    std::copy_n(dateText.begin(), std::min(dateText.size(), kDateUnits), record.szDateTime);
    record.nCompressedSize = found.compressedSize;
    record.nUncompressedSize = found.uncompressedSize;
    const std::size_t units = std::min(found.name.size(), kRecordNameUnits);
    for (std::size_t i = 0; i < units; ++i)
        record.szFileName[i] = found.name[i] == '/' ? u'\\' : static_cast<char16_t>(found.name[i]);
    record.nDataOffset = found.dataOffset;
    record.nHeaderOffset = found.headerOffset;
}

} // namespace zr
