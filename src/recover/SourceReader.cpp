// Buffered front-to-back reading of one stretch of the archive.
#include "recover/SourceReader.h"

#include <algorithm>

namespace zr::recover {

SourceReader::SourceReader(ByteSource& source, std::int64_t begin, std::int64_t end, std::span<std::uint8_t> buffer,
                           std::size_t firstRead)
    : m_source(source), m_end(std::min(end, source.Size())), m_buffer(buffer),
      m_readSize(std::clamp<std::size_t>(firstRead, 1, buffer.size())), m_bufferStart(begin) {}

std::span<const std::uint8_t> SourceReader::Available() {
    if (m_used == m_filled) {
        m_bufferStart += static_cast<std::int64_t>(m_used);
        m_used = m_filled = 0;
        if (m_bufferStart < m_end) {
            const auto want = static_cast<std::size_t>(
                std::min<std::int64_t>(static_cast<std::int64_t>(m_readSize), m_end - m_bufferStart));
            m_readSize = std::min(m_readSize * 2, m_buffer.size());
            try {
                m_filled = m_source.ReadAt(m_bufferStart, m_buffer.data(), want);
                if (m_filled < want)
                    m_end = m_bufferStart + static_cast<std::int64_t>(m_filled); // the file shrank under us
            } catch (const SourceReadError&) {
                m_filled = ReadUpToError(want);
                if (m_filled == 0)
                    throw;
            }
        }
    }
    return {m_buffer.data() + m_used, m_filled - m_used};
}

std::size_t SourceReader::ReadUpToError(std::size_t want) {
    constexpr std::size_t kSector = 512;
    std::size_t done = 0;
    try {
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
    if (count <= m_used) {
        m_used -= count;
        return;
    }
    // Bytes of an earlier read: read again from there when asked.
    m_bufferStart = Position() - static_cast<std::int64_t>(count);
    m_used = m_filled = 0;
}

void SourceReader::Consume(std::size_t count) {
    m_used += std::min(count, m_filled - m_used);
}

} // namespace zr::recover
