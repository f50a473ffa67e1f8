// Blocks taken as the reads go on; all given back with the entry.
#include "recover/HeldBytes.h"

#include <algorithm>

namespace zr::recover {

// Blocks of an entry that gave up keeping stay taken until then: the reader may still be decoding from one.
HeldBytes::~HeldBytes() {
    for (std::uint8_t* block : m_blocks)
        m_pool.Give(block);
}

std::span<std::uint8_t> HeldBytes::SpaceAt(std::uint64_t offset, std::size_t want) {
    if (m_gaveUp || want == 0)
        return {};
    if (offset > m_filled || offset >= m_limit) {
        m_gaveUp = true;
        return {};
    }
    const auto index = static_cast<std::size_t>(offset / BlockPool::kBlockSize);
    while (m_blocks.size() <= index) {
        std::uint8_t* block = m_pool.Take();
        if (block == nullptr) {
            m_gaveUp = true;
            return {};
        }
        m_blocks.push_back(block);
    }
    const auto within = static_cast<std::size_t>(offset % BlockPool::kBlockSize);
    const std::size_t count = std::min<std::uint64_t>({want, BlockPool::kBlockSize - within, m_limit - offset});
    return {m_blocks[index] + within, count};
}

void HeldBytes::Filled(std::uint64_t offset, std::size_t count) {
    if (!m_gaveUp && offset <= m_filled)
        m_filled = std::max(m_filled, offset + count);
}

} // namespace zr::recover
