// Passes on what a scan of one stretch of a source reports, as the whole source's: header offsets moved to the
// stretch's place, progress in per-mille of the whole.
#pragma once

#include "scan/ScanTarget.h"

namespace zr {

class StretchTarget : public ScanTarget {
public:
    // target: where the reports go; [from, to): the stretch within a source of total bytes.
    StretchTarget(ScanTarget* target, std::int64_t from, std::int64_t to, std::int64_t total)
        : m_target(target), m_from(from), m_length(to - from), m_total(total > 0 ? total : 1) {}

    void OnScanEntry(const ScanEntryInfo& entry) override;
    void OnScanProgress(std::int64_t perMille) override;

private:
    ScanTarget* m_target;
    std::int64_t m_from;
    std::int64_t m_length;
    std::int64_t m_total;
};

} // namespace zr
