// The receiver of the Standard scan's messages: one synchronous send, handled before it returns.
#pragma once

#include <cstdint>

namespace zr {

// wParam: the address of a ScanEntryInfo, valid only during the send; lParam: 0.
constexpr std::uint32_t WM_SCAN_ENTRY = 0x403;
// wParam: progress in per-mille (may exceed 1000 after a jump past the end); lParam: 0.
constexpr std::uint32_t WM_SCAN_PROGRESS = 0x497;

class ScanTarget {
public:
    virtual ~ScanTarget() = default;
    // Handles the message completely before returning; the result is ignored by the scan.
    virtual std::intptr_t Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
};

} // namespace zr
