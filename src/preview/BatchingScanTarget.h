// Hands the Standard scan's reports to the preview scan's UI side, entries in batches: the scanning worker waits
// for each batch to be delivered before it goes on.
#pragma once

#include "scan/ScanTarget.h"

#include <chrono>
#include <vector>

namespace zr {

class PreviewScan;

class BatchingScanTarget : public ScanTarget {
public:
    explicit BatchingScanTarget(PreviewScan& scan) : m_scan(scan) {}

    void OnScanEntry(const ScanEntryInfo& entry) override;
    void OnScanProgress(std::int64_t perMille) override;
    // Hands over what is still held; the worker's call once the scan has returned.
    void Flush();

    // A batch goes over when it holds this many entries, or when its first entry has waited this long.
    static constexpr std::size_t kBatchEntries = 2000;
    static constexpr std::chrono::milliseconds kBatchWait{8};

private:
    PreviewScan& m_scan;
    std::vector<ScanEntryInfo> m_batch;
    std::chrono::steady_clock::time_point m_batchStart;
    // The last progress handed over or to be handed over with the batch: a repeated value would change nothing on
    // screen, so it is not sent.
    int m_lastProgress = 0;
    bool m_progressHeld = false; // m_lastProgress goes over after the batch's entries
};

} // namespace zr
