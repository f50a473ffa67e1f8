// Hands the Standard scan's reports to the preview page on its UI thread, entries in batches: the scanning worker
// waits for each batch to be listed before it goes on.
#pragma once

#include "scan/ScanTarget.h"

#include <chrono>
#include <vector>

class COlveskFilePreviewDlg;

namespace zr {

class PageScanTarget : public ScanTarget {
public:
    explicit PageScanTarget(::COlveskFilePreviewDlg& page) : m_page(page) {}

    void OnScanEntry(const ScanEntryInfo& entry) override;
    void OnScanProgress(std::int64_t perMille) override;
    // Hands over what is still held; the worker's call once the scan has returned.
    void Flush();

    // A batch goes to the page when it holds this many entries, or when its first entry has waited this long.
    static constexpr std::size_t kBatchEntries = 2000;
    static constexpr std::chrono::milliseconds kBatchWait{8};

private:
    void SendProgress(int progress);

    ::COlveskFilePreviewDlg& m_page;
    std::vector<ScanEntryInfo> m_batch;
    std::chrono::steady_clock::time_point m_batchStart;
    // The last progress the page was given or will be given with the batch: a repeated value would change
    // nothing on screen, so it is not sent.
    int m_lastProgress = 0;
    bool m_progressHeld = false; // m_lastProgress goes to the page after the batch's entries
};

} // namespace zr
