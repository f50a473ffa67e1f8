// Reads a stretch of the archive front to back, never past the stretch's end. Given the archive's shared blocks,
// it takes its bytes from them; otherwise, or where a block cannot be had, it reads through a borrowed buffer:
// reads start at the size the stretch is expected to take and double up to the buffer's size, and one stops where
// the expected bytes end, so that an entry does not read far beyond its data. A read error is raised only when no
// byte before it can be read, so what precedes a bad sector is still delivered. Given held bytes, the shared blocks
// read are kept there for as long as they continue the stretch.
#pragma once

#include "format/ByteSource.h"
#include "recover/io/BlockCache.h"
#include "recover/io/HeldBytes.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace zr::recover {

class SourceReader {
public:
    // Reads [begin, end) through buffer, expecting the data to take about expected bytes; end is clamped to the
    // source's size. cache: the shared blocks of source, may be null. held: where the stretch's blocks are kept as
    // they are read; may be null, and is only filled from the cache.
    SourceReader(ByteSource& source, std::int64_t begin, std::int64_t end, std::span<std::uint8_t> buffer,
                 std::uint64_t expected, BlockCache* cache = nullptr, HeldBytes* held = nullptr);

    // The bytes not yet consumed, reading more when none are buffered; empty at the end of the stretch.
    std::span<const std::uint8_t> Available();
    void Consume(std::size_t count);
    // Gives back count bytes consumed before (at most what was read).
    void Unread(std::size_t count);
    // Absolute offset of the next unconsumed byte.
    std::int64_t Position() const { return m_bufferStart + static_cast<std::int64_t>(m_used); }

private:
    // The bytes from m_bufferStart on out of a shared block; false when none can be had.
    bool FromCache();
    void ReadIntoBuffer();
    // After a failed read: the bytes that can be read before the failing sector.
    std::size_t ReadUpToError(std::size_t want);

    ByteSource& m_source;
    std::int64_t m_end;
    std::int64_t m_expectedEnd; // reads stop there once before going on
    std::span<std::uint8_t> m_buffer;
    BlockCache* m_cache;
    HeldBytes* m_held;
    BlockCache::Ref m_block; // holds the bytes at m_data when they are a shared block's
    std::size_t m_readSize;
    std::int64_t m_bufferStart;
    const std::uint8_t* m_data; // the buffer or a shared block, from m_bufferStart on
    std::size_t m_filled = 0;
    std::size_t m_used = 0;
};

} // namespace zr::recover
