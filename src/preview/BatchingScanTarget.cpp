// Hands the Standard scan's reports to the preview scan's UI side, entries in batches.
#include "preview/BatchingScanTarget.h"

#include "preview/PreviewScan.h"

namespace zr {

// The entry lives on this thread's stack for the call only: the batch keeps a copy.
void BatchingScanTarget::OnScanEntry(const ScanEntryInfo& entry) {
    if (m_batch.empty())
        m_batchStart = std::chrono::steady_clock::now();
    m_batch.push_back(entry);
    if (m_batch.size() >= kBatchEntries || std::chrono::steady_clock::now() - m_batchStart >= kBatchWait)
        Flush();
}

// The page ignores values of 0 or less, and a repeated value leaves the bar where it is: neither is worth a
// round trip to the UI thread (the search reports a position every 10000 bytes). A value that comes after
// entries still held goes with them, after them.
void BatchingScanTarget::OnScanProgress(std::int64_t perMille) {
    const int progress = static_cast<int>(perMille);
    if (progress <= 0 || progress == m_lastProgress)
        return;
    m_lastProgress = progress;
    if (m_batch.empty())
        m_scan.HandOver({}, progress);
    else
        m_progressHeld = true;
}

void BatchingScanTarget::Flush() {
    if (m_batch.empty())
        return;
    m_scan.HandOver(m_batch, m_progressHeld ? m_lastProgress : 0);
    m_batch.clear();
    m_progressHeld = false;
}

} // namespace zr
