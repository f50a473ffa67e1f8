// Hands the Standard scan's reports to the preview page on its UI thread; the scanning worker waits for each.
#pragma once

#include "scan/ScanTarget.h"

class COlveskFilePreviewDlg;

namespace zr {

class PageScanTarget : public ScanTarget {
public:
    explicit PageScanTarget(::COlveskFilePreviewDlg& page) : m_page(page) {}

    void OnScanEntry(const ScanEntryInfo& entry) override;
    void OnScanProgress(std::int64_t perMille) override;

private:
    ::COlveskFilePreviewDlg& m_page;
    // The last progress the page was given: a repeated value would change nothing on screen, so it is not sent.
    std::int64_t m_lastProgress = 0;
};

} // namespace zr
