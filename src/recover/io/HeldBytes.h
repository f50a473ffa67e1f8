// An entry's compressed bytes kept from the one read that decodes them, so that the repaired archive is written
// from the same memory without reading the archive again. What is kept is the archive's shared blocks the decoding
// read; past the limit, or after bytes that did not come from a shared block, the entry stops keeping and its bytes
// are read again for the copy.
#pragma once

#include "recover/io/BlockCache.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zr::recover {

class HeldBytes {
public:
    // start: where the data begins in the archive; limit: the most bytes kept for the entry.
    HeldBytes(std::int64_t start, std::uint64_t limit) : m_start(start), m_limit(limit) {}

    // The reader took count bytes at offset from block; they are kept when they continue the bytes kept so far.
    void Keep(const BlockCache::Ref& block, std::int64_t offset, std::size_t count);

    // Whether the first size bytes are all kept.
    bool Holds(std::uint64_t size) const { return !m_gaveUp && m_kept >= size; }
    // The first size bytes in pieces, at most one per block; Holds(size) must be true.
    template <typename Write> void Pieces(std::uint64_t size, Write write) const {
        std::int64_t at = m_start;
        for (std::size_t i = 0; size > 0; ++i) {
            const BlockCache::Block& block = *m_blocks[i];
            const auto within = static_cast<std::size_t>(at - block.start);
            const std::size_t piece =
                static_cast<std::size_t>(std::min<std::uint64_t>(block.bytes.size() - within, size));
            write(block.bytes.subspan(within, piece));
            at += static_cast<std::int64_t>(piece);
            size -= piece;
        }
    }

private:
    std::int64_t m_start;
    std::uint64_t m_limit;
    std::uint64_t m_kept = 0; // bytes from the start in m_blocks, without a gap
    bool m_gaveUp = false;
    std::vector<BlockCache::Ref> m_blocks;
};

} // namespace zr::recover
