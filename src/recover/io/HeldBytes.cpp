// Blocks added as the reads go on; all let go with the entry, or at once when it gives up.
#include "recover/io/HeldBytes.h"

namespace zr::recover {

void HeldBytes::Keep(const BlockCache::Ref& block, std::int64_t offset, std::size_t count) {
    const std::int64_t keptEnd = m_start + static_cast<std::int64_t>(m_kept);
    const std::int64_t end = offset + static_cast<std::int64_t>(count);
    if (m_gaveUp || offset > keptEnd || end <= keptEnd)
        return; // a gap (never filled later from a block) or bytes kept already
    if (static_cast<std::uint64_t>(end - m_start) > m_limit) {
        m_gaveUp = true;
        m_blocks.clear();
        return;
    }
    if (m_blocks.empty() || m_blocks.back()->start != block->start)
        m_blocks.push_back(block);
    m_kept = static_cast<std::uint64_t>(end - m_start);
}

} // namespace zr::recover
