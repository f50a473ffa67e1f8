// Block loading for forward scans: each byte of the source is read about once.
#include "scan/BufferedView.h"

#include <algorithm>
#include <cstring>

namespace zr {

// A small source gets a block of its own size.
BufferedView::BufferedView(ByteSource& source, std::size_t capacity)
    : m_source(source), m_size(source.Size()),
      m_block(static_cast<std::size_t>(std::clamp<std::int64_t>(m_size, 16, static_cast<std::int64_t>(capacity)))) {}

const std::uint8_t* BufferedView::Load(std::int64_t offset, std::size_t need, std::size_t& available) {
    const std::int64_t left = offset < m_size ? m_size - offset : 0;
    const std::int64_t wanted = std::min<std::int64_t>(static_cast<std::int64_t>(need), left);
    const std::int64_t end = m_start + static_cast<std::int64_t>(m_length);
    if (offset < m_start || offset + wanted > end) {
        m_length = 0; // stays empty if the read raises
        m_start = offset;
        m_length = left > 0 ? m_source.ReadAt(offset, m_block.data(), m_block.size()) : 0;
    }
    const std::size_t skip = static_cast<std::size_t>(offset - m_start);
    available = m_length > skip ? m_length - skip : 0;
    return m_block.data() + std::min(skip, m_length);
}

std::size_t BufferedView::Copy(std::int64_t offset, void* out, std::size_t count) {
    auto* to = static_cast<std::uint8_t*>(out);
    std::size_t done = 0;
    while (done < count) {
        std::size_t available = 0;
        const std::int64_t at = offset + static_cast<std::int64_t>(done);
        const std::uint8_t* p = Load(at, std::min(count - done, m_block.size()), available);
        const std::size_t n = std::min(count - done, available);
        if (n == 0)
            break;
        std::memcpy(to + done, p, n);
        done += n;
    }
    return done;
}

} // namespace zr
