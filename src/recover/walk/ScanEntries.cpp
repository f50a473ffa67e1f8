// Taking the header offsets from the scanners' entry records.
#include "recover/walk/ScanEntries.h"

namespace zr::recover {

// The offsets keep the entries' order, their repeats and any negative values, since nothing is
// sorted or filtered here.
std::vector<std::int64_t> HeaderOffsetsOf(const std::vector<ScanEntryInfo>& entries) {
    std::vector<std::int64_t> offsets;
    // Each entry gives exactly one offset, so the result is sized once.
    offsets.reserve(entries.size());
    for (const ScanEntryInfo& entry : entries)
        offsets.push_back(entry.nHeaderOffset);
    return offsets;
}

std::vector<std::int64_t> HeaderOffsetsOf(const std::vector<RecoveredEntry>& entries) {
    std::vector<std::int64_t> offsets;
    offsets.reserve(entries.size());
    for (const RecoveredEntry& entry : entries)
        offsets.push_back(entry.nHeaderOffset);
    return offsets;
}

} // namespace zr::recover
