// The receiver of the Standard scan's reports: one call per report, handled completely before it returns.
#pragma once

#include "ScanEntryInfo.h"

#include <cstdint>

namespace zr {

// The two reports by number, for readers who know them by their message numbers: WM_SCAN_ENTRY is
// OnScanEntry, WM_SCAN_PROGRESS is OnScanProgress.
constexpr std::uint32_t WM_SCAN_ENTRY = 0x403;
constexpr std::uint32_t WM_SCAN_PROGRESS = 0x497;

class ScanTarget {
public:
    virtual ~ScanTarget() = default;
    // One entry found; entry lives on the scanning thread only for the call.
    virtual void OnScanEntry(const ScanEntryInfo& entry) = 0;
    // Progress in per-mille of the file or of the walk (may exceed 1000 after a jump past the end).
    virtual void OnScanProgress(std::int64_t perMille) = 0;
};

} // namespace zr
