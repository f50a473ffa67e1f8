// Reads a stretch of the archive front to back through a borrowed buffer, never past the stretch's end. Reads start
// at the size the stretch is expected to take and double up to the buffer's size, and one stops where the expected
// bytes end, so that an entry does not read far beyond its data. A read error is raised only when no byte before it
// can be read, so what precedes a bad sector is still delivered. Given held bytes, the reads go into their blocks
// instead, whole blocks at a time, for as long as they keep the stretch.
#pragma once

#include "format/ByteSource.h"
#include "recover/HeldBytes.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace zr::recover {

class SourceReader {
public:
    // Reads [begin, end) through buffer, expecting the data to take about expected bytes; end is clamped to the
    // source's size. held: where the stretch's bytes are kept as they are read; may be null.
    SourceReader(ByteSource& source, std::int64_t begin, std::int64_t end, std::span<std::uint8_t> buffer,
                 std::uint64_t expected, HeldBytes* held = nullptr);

    // The bytes not yet consumed, reading more when none are buffered; empty at the end of the stretch.
    std::span<const std::uint8_t> Available();
    void Consume(std::size_t count);
    // Gives back count bytes consumed before (at most what was read).
    void Unread(std::size_t count);
    // Absolute offset of the next unconsumed byte.
    std::int64_t Position() const { return m_bufferStart + static_cast<std::int64_t>(m_used); }

private:
    // Where the next read of at most want bytes goes: the held blocks, or the buffer.
    std::span<std::uint8_t> Space(std::size_t want);
    // After a failed read: the bytes that can be read before the failing sector.
    std::size_t ReadUpToError(std::size_t want);

    ByteSource& m_source;
    std::int64_t m_begin;
    std::int64_t m_end;
    std::int64_t m_expectedEnd; // reads stop there once before going on
    std::span<std::uint8_t> m_buffer;
    HeldBytes* m_held;
    std::size_t m_readSize;
    std::size_t m_maxRead;
    std::int64_t m_bufferStart;
    std::uint8_t* m_data; // the buffer or a held block, from m_bufferStart on
    std::size_t m_filled = 0;
    std::size_t m_used = 0;
};

} // namespace zr::recover
