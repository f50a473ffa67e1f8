// Sorted, de-duplicated offsets handed out one by one.
#include "recover/walk/OffsetCandidates.h"

#include <algorithm>

namespace zr::recover {

// Negative offsets are dropped, then sorting puts repeats side by side so unique can remove them.
// Example: {40, -1, 8, 40} becomes {8, 40}.
OffsetCandidates::OffsetCandidates(std::vector<std::int64_t> offsets) : m_offsets(std::move(offsets)) {
    std::erase_if(m_offsets, [](std::int64_t offset) { return offset < 0; });
    std::sort(m_offsets.begin(), m_offsets.end());
    m_offsets.erase(std::unique(m_offsets.begin(), m_offsets.end()), m_offsets.end());
}

// Once every offset is given, each later call returns nullopt.
std::optional<std::int64_t> OffsetCandidates::Next() {
    if (m_index >= m_offsets.size())
        return std::nullopt;
    return m_offsets[m_index++];
}

} // namespace zr::recover
