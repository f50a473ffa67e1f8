// Fixed-size blocks of memory handed out and given back, for entries' compressed bytes kept between their
// decoding and their copy. The memory is mapped once and never returned while the pool lives: a block used again
// costs no page fault, and the pool's size bounds what all entries keep together.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace zr::recover {

class BlockPool {
public:
    static constexpr std::size_t kBlockSize = 1 << 20;

    // blocks: the most the pool hands out at once. Pages are only touched as blocks are used.
    explicit BlockPool(std::size_t blocks);
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // A block of kBlockSize bytes, or null when all are in use. Safe from any thread.
    std::uint8_t* Take();
    void Give(std::uint8_t* block);

private:
    std::mutex m_lock;
    std::uint8_t* m_region = nullptr;
    std::size_t m_blocks = 0;
    std::size_t m_handedOut = 0;       // blocks of the region used at least once
    std::vector<std::uint8_t*> m_free; // given back; the last one given is the first taken (still in cache)
};

} // namespace zr::recover
