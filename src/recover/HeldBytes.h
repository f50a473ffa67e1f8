// An entry's compressed bytes kept in memory from the one read that decodes them, so that the repaired archive is
// written from the same memory without reading the archive again. The archive is read straight into blocks of a
// shared pool; past the limit, or when the pool has no block free, the entry gives up keeping and its bytes are read
// again for the copy.
#pragma once

#include "recover/BlockPool.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zr::recover {

class HeldBytes {
public:
    // limit: the most bytes kept for the entry.
    HeldBytes(BlockPool& pool, std::uint64_t limit) : m_pool(pool), m_limit(limit) {}
    ~HeldBytes();
    HeldBytes(const HeldBytes&) = delete;
    HeldBytes& operator=(const HeldBytes&) = delete;

    // Where the at most want bytes at offset (from the data's start) are to be read, within one block; empty once
    // the entry has given up keeping. Only offsets up to those already filled are given space: bytes stay contiguous.
    std::span<std::uint8_t> SpaceAt(std::uint64_t offset, std::size_t want);
    // count bytes were read into the space given for offset.
    void Filled(std::uint64_t offset, std::size_t count);

    // Whether the first size bytes are all kept.
    bool Holds(std::uint64_t size) const { return !m_gaveUp && m_filled >= size; }
    // The first size bytes in pieces, one per block; Holds(size) must be true.
    template <typename Write> void Pieces(std::uint64_t size, Write write) const {
        for (std::size_t i = 0; size > 0; ++i) {
            const std::size_t piece =
                size < BlockPool::kBlockSize ? static_cast<std::size_t>(size) : BlockPool::kBlockSize;
            write(std::span<const std::uint8_t>(m_blocks[i], piece));
            size -= piece;
        }
    }

private:
    BlockPool& m_pool;
    std::uint64_t m_limit;
    std::uint64_t m_filled = 0; // bytes from the data's start read into the blocks, without a gap
    bool m_gaveUp = false;
    std::vector<std::uint8_t*> m_blocks;
};

} // namespace zr::recover
