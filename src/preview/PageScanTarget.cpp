// Hands the Standard scan's reports to the preview page on its UI thread, entries in batches.
#include "preview/PageScanTarget.h"

#include "platform/UiThreadCall.h"
#include "preview/COlveskFilePreviewDlg.h"

namespace zr {

// The entry lives on this thread's stack for the call only: the batch keeps a copy.
void PageScanTarget::OnScanEntry(const ScanEntryInfo& entry) {
    if (m_batch.empty())
        m_batchStart = std::chrono::steady_clock::now();
    m_batch.push_back(entry);
    if (m_batch.size() >= kBatchEntries || std::chrono::steady_clock::now() - m_batchStart >= kBatchWait)
        Flush();
}

// The page ignores values of 0 or less, and a repeated value leaves the bar where it is: neither is worth a
// round trip to the UI thread (the search reports a position every 10000 bytes). A value that comes after
// entries still held goes with them, after them.
void PageScanTarget::OnScanProgress(std::int64_t perMille) {
    const int progress = static_cast<int>(perMille);
    if (progress <= 0 || progress == m_lastProgress)
        return;
    m_lastProgress = progress;
    if (m_batch.empty())
        SendProgress(progress);
    else
        m_progressHeld = true;
}

void PageScanTarget::SendProgress(int progress) {
    CallOnUiThread(&m_page, [&] {
        if (m_page.IsListing())
            m_page.OnScanProgress(progress);
    });
}

void PageScanTarget::Flush() {
    if (m_batch.empty())
        return;
    CallOnUiThread(&m_page, [&] {
        if (!m_page.IsListing())
            return;
        m_page.OnScanEntries(m_batch);
        if (m_progressHeld)
            m_page.OnScanProgress(m_lastProgress);
    });
    m_batch.clear();
    m_progressHeld = false;
}

} // namespace zr
