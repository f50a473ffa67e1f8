// One anonymous mapping carved into blocks.
#include "recover/io/BlockPool.h"

#include <sys/mman.h>

namespace zr::recover {

BlockPool::BlockPool(std::size_t blocks) {
    void* region = ::mmap(nullptr, blocks * kBlockSize, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    // Without the memory, no block is handed out and entries are read again for their copy.
    if (region == MAP_FAILED)
        return;
    ::madvise(region, blocks * kBlockSize, MADV_HUGEPAGE);
    m_region = static_cast<std::uint8_t*>(region);
    m_blocks = blocks;
    m_free.reserve(blocks);
}

BlockPool::~BlockPool() {
    if (m_region != nullptr)
        ::munmap(m_region, m_blocks * kBlockSize);
}

std::uint8_t* BlockPool::Take() {
    const std::lock_guard lock(m_lock);
    if (!m_free.empty()) {
        std::uint8_t* block = m_free.back();
        m_free.pop_back();
        return block;
    }
    if (m_handedOut == m_blocks)
        return nullptr;
    return m_region + kBlockSize * m_handedOut++;
}

void BlockPool::Give(std::uint8_t* block) {
    const std::lock_guard lock(m_lock);
    m_free.push_back(block);
}

} // namespace zr::recover
