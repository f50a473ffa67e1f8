// Buffered front-to-back reading of one stretch of the archive.
#include "recover/SourceReader.h"

#include <algorithm>

namespace zr::recover {

// expected is capped at INT64_MAX - begin so that begin plus it cannot overflow. With held bytes,
// a read may reach a whole block even when the buffer is smaller.
SourceReader::SourceReader(ByteSource& source, std::int64_t begin, std::int64_t end, std::span<std::uint8_t> buffer,
                           std::uint64_t expected, HeldBytes* held)
    : m_source(source), m_begin(begin), m_end(std::min(end, source.Size())),
      m_expectedEnd(begin + static_cast<std::int64_t>(std::min<std::uint64_t>(expected, INT64_MAX - begin))),
      m_buffer(buffer), m_held(held),
      m_maxRead(held != nullptr ? std::max(buffer.size(), BlockPool::kBlockSize) : buffer.size()), m_bufferStart(begin),
      m_data(buffer.data()) {
    // The first read asks for the expected size, at least 1 byte. Example: expected 3000 with a 64
    // KiB buffer reads 3000, then 6000, 12000 and so on, up to 65536.
    m_readSize = static_cast<std::size_t>(std::clamp<std::uint64_t>(expected, 1, m_maxRead));
}

// Offsets passed to the held bytes count from begin, not from the file's start.
std::span<std::uint8_t> SourceReader::Space(std::size_t want) {
    if (m_held != nullptr) {
        const std::span<std::uint8_t> space =
            m_held->SpaceAt(static_cast<std::uint64_t>(m_bufferStart - m_begin), want);
        if (!space.empty())
            return space;
        // Once the held bytes refuse, they are dropped for the rest of the reader, and every later
        // read uses the buffer.
        m_held = nullptr; // it gave up keeping
    }
    // want can be as large as a block, so it is cut to the buffer's size here.
    return m_buffer.first(std::min(want, m_buffer.size()));
}

std::span<const std::uint8_t> SourceReader::Available() {
    // The reader refills only after every buffered byte is consumed, and the start moves past
    // those bytes first.
    if (m_used == m_filled) {
        m_bufferStart += static_cast<std::int64_t>(m_used);
        m_used = m_filled = 0;
        if (m_bufferStart < m_end) {
            // Before the expected end, a read stops there. After it, reads go on to the stretch's
            // end.
            const std::int64_t until = m_bufferStart < m_expectedEnd ? std::min(m_expectedEnd, m_end) : m_end;
            const std::span<std::uint8_t> space = Space(static_cast<std::size_t>(
                std::min<std::int64_t>(static_cast<std::int64_t>(m_readSize), until - m_bufferStart)));
            // The doubled size applies to the next read, not this one.
            m_readSize = std::min(m_readSize * 2, m_maxRead);
            m_data = space.data();
            const std::size_t want = space.size();
            try {
                m_filled = m_source.ReadAt(m_bufferStart, m_data, want);
                // Lowering m_end makes later calls return empty instead of reading again.
                if (m_filled < want)
                    m_end = m_bufferStart + static_cast<std::int64_t>(m_filled); // the file shrank under us
            } catch (const SourceReadError&) {
                // Bytes before the failing sector are still delivered, and the error is raised
                // again only when none could be read.
                m_filled = ReadUpToError(want);
                if (m_filled == 0)
                    throw;
            }
            if (m_held != nullptr)
                m_held->Filled(static_cast<std::uint64_t>(m_bufferStart - m_begin), m_filled);
        }
    }
    // At the stretch's end both counts are zero, so the span is empty.
    return {m_data + m_used, m_filled - m_used};
}

// Reads 512 bytes at a time until a read fails or comes up short. Example: an error in the third
// sector of a 4096-byte read returns 1024.
std::size_t SourceReader::ReadUpToError(std::size_t want) {
    constexpr std::size_t kSector = 512;
    std::size_t done = 0;
    try {
        while (done < want) {
            const std::size_t n = std::min(kSector, want - done);
            const std::size_t got = m_source.ReadAt(m_bufferStart + static_cast<std::int64_t>(done), m_data + done, n);
            done += got;
            if (got < n)
                break;
        }
    } catch (const SourceReadError&) {
    }
    return done;
}

void SourceReader::Unread(std::size_t count) {
    if (count <= m_used) {
        m_used -= count;
        return;
    }
    // Bytes of an earlier read: read again from there when asked.
    m_bufferStart = Position() - static_cast<std::int64_t>(count);
    m_used = m_filled = 0;
}

void SourceReader::Consume(std::size_t count) {
    // Consuming more than is available only uses up what is there.
    m_used += std::min(count, m_filled - m_used);
}

} // namespace zr::recover
