// Hands the Standard scan's messages to the preview page on its UI thread; the scanning worker waits for each.
#pragma once

#include <ScanTarget.h>

class COlveskFilePreviewDlg;

namespace zr {

class PageScanTarget : public ScanTarget {
public:
    explicit PageScanTarget(::COlveskFilePreviewDlg& page) : m_page(page) {}

    std::intptr_t Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    ::COlveskFilePreviewDlg& m_page;
    // The last progress the page was given: a repeated value would change nothing on screen, so it is not sent.
    std::intptr_t m_lastProgress = 0;
};

} // namespace zr
