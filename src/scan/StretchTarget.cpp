// A stretch's reports as the whole source's.
#include "scan/StretchTarget.h"

namespace zr {

void StretchTarget::OnScanEntry(const ScanEntryInfo& entry) {
    if (m_from == 0) {
        m_target->OnScanEntry(entry);
        return;
    }
    ScanEntryInfo moved = entry;
    moved.nHeaderOffset += m_from;
    m_target->OnScanEntry(moved);
}

void StretchTarget::OnScanProgress(std::int64_t perMille) {
    if (m_from == 0 && m_length == m_total) {
        m_target->OnScanProgress(perMille);
        return;
    }
    // In floating point: bytes times 1000 may pass 64 bits on a large set.
    const double done =
        static_cast<double>(m_from) + static_cast<double>(m_length) * static_cast<double>(perMille) / 1000;
    m_target->OnScanProgress(static_cast<std::int64_t>(done * 1000 / static_cast<double>(m_total)));
}

} // namespace zr
