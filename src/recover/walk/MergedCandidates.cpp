// Two increasing sequences merged, an offset in both given once.
#include "recover/walk/MergedCandidates.h"

namespace zr::recover {

// The search's offset waits in m_next while smaller stated offsets are given, and an equal pair
// advances both. Example: stated {10, 50} and found {10, 30} give 10, 30, 50.
std::optional<std::int64_t> MergedCandidates::Next() {
    if (!m_next && !m_foundAll) {
        m_next = m_found.Next();
        m_foundAll = !m_next;
    }
    const bool statedLeft = m_index < m_stated.size();
    if (!m_next && !statedLeft)
        return std::nullopt;
    if (!m_next || (statedLeft && m_stated[m_index] < *m_next))
        return m_stated[m_index++];
    if (statedLeft && m_stated[m_index] == *m_next)
        ++m_index;
    const std::int64_t next = *m_next;
    m_next.reset();
    return next;
}

} // namespace zr::recover
