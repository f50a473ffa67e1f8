// Buffered front-to-back reading of one stretch of the archive.
#include "recover/io/SourceReader.h"

#include <algorithm>

namespace zr::recover {

// m_end is clamped to the source's size. m_expectedEnd adds expected to begin, but never more than
// INT64_MAX - begin, so a huge expected cannot overflow. For example, begin 1000 and expected 300
// give 1300.
SourceReader::SourceReader(ByteSource& source, std::int64_t begin, std::int64_t end, std::span<std::uint8_t> buffer,
                           std::uint64_t expected, BlockCache* cache, HeldBytes* held)
    : m_source(source), m_end(std::min(end, source.Size())),
      m_expectedEnd(begin + static_cast<std::int64_t>(std::min<std::uint64_t>(expected, INT64_MAX - begin))),
      m_buffer(buffer), m_cache(cache), m_held(held), m_bufferStart(begin), m_data(buffer.data()) {
    // The first read asks for the expected size, at least 1 byte and at most the buffer: expected
    // 0 reads 1 byte, and expected 10 MB through a 64 KiB buffer reads 64 KiB.
    m_readSize = static_cast<std::size_t>(std::clamp<std::uint64_t>(expected, 1, buffer.size()));
}

std::span<const std::uint8_t> SourceReader::Available() {
    // New bytes are fetched only once every buffered byte is consumed. Moving m_bufferStart past
    // the consumed ones keeps Position() unchanged across the refill.
    if (m_used == m_filled) {
        m_bufferStart += static_cast<std::int64_t>(m_used);
        m_used = m_filled = 0;
        // At or past m_end nothing is read and an empty span comes back, which is the end of the
        // stretch.
        if (m_bufferStart < m_end && !FromCache())
            ReadIntoBuffer();
    }
    return {m_data + m_used, m_filled - m_used};
}

bool SourceReader::FromCache() {
    if (m_cache == nullptr)
        return false;
    m_block = m_cache->Get(m_bufferStart);
    if (!m_block)
        return false;
    // within is where m_bufferStart falls inside the block. there is what the block holds from
    // that point, or 0 when the block ends before it.
    const auto within = static_cast<std::size_t>(m_bufferStart - m_block->start);
    const std::size_t there = m_block->bytes.size() > within ? m_block->bytes.size() - within : 0;
    m_filled =
        static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(there), m_end - m_bufferStart));
    if (m_filled == 0)
        m_end = m_bufferStart; // the file shrank under us
    m_data = m_block->bytes.data() + within;
    // Held bytes are only ever filled here, from a shared block, never from a read into the
    // borrowed buffer.
    if (m_held != nullptr)
        m_held->Keep(m_block, m_bufferStart, m_filled);
    return true;
}

void SourceReader::ReadIntoBuffer() {
    m_block.reset();
    m_data = m_buffer.data();
    // Before the expected end, a read stops there. After it, reads run to m_end. With begin 0,
    // expected 300 and m_end 10000, the first read asks 300 bytes; the next, from 300, asks
    // min(600, 9700).
    const std::int64_t until = m_bufferStart < m_expectedEnd ? std::min(m_expectedEnd, m_end) : m_end;
    const auto want =
        static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(m_readSize), until - m_bufferStart));
    m_readSize = std::min(m_readSize * 2, m_buffer.size());
    try {
        m_filled = m_source.ReadAt(m_bufferStart, m_buffer.data(), want);
        if (m_filled < want)
            m_end = m_bufferStart + static_cast<std::int64_t>(m_filled); // the file shrank under us
    } catch (const SourceReadError&) {
        // On a read error the same range is tried again in sectors. The error is raised again only
        // when not one byte came back; otherwise the next refill starts at the failing sector.
        m_filled = ReadUpToError(want);
        if (m_filled == 0)
            throw;
    }
}

std::size_t SourceReader::ReadUpToError(std::size_t want) {
    constexpr std::size_t kSector = 512;
    std::size_t done = 0;
    try {
        // Reads 512 bytes at a time and stops at the first short read or error, keeping every byte
        // before it.
        while (done < want) {
            const std::size_t n = std::min(kSector, want - done);
            const std::size_t got =
                m_source.ReadAt(m_bufferStart + static_cast<std::int64_t>(done), m_buffer.data() + done, n);
            done += got;
            if (got < n)
                break;
        }
    } catch (const SourceReadError&) {
    }
    return done;
}

void SourceReader::Unread(std::size_t count) {
    // Bytes still in the current buffer are given back by stepping m_used back.
    if (count <= m_used) {
        m_used -= count;
        return;
    }
    // Bytes of an earlier read: read again from there when asked.
    m_bufferStart = Position() - static_cast<std::int64_t>(count);
    m_used = m_filled = 0;
}

void SourceReader::Consume(std::size_t count) {
    // Consuming more than is buffered is clamped to what is buffered, so m_used never passes
    // m_filled.
    m_used += std::min(count, m_filled - m_used);
}

} // namespace zr::recover
