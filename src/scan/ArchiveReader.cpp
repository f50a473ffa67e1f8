// The archive reader: a position over a byte source, with a block cache for small reads.
#include "scan/ArchiveReader.h"

#include <algorithm>
#include <cstring>

namespace zr {

namespace {
// Reads of at least this many bytes go straight to the source, and smaller reads are served from a
// cached block of this size.
constexpr std::size_t kCacheBlock = 64 * 1024;
}

ArchiveReader::ArchiveReader() = default;

ArchiveReader::~ArchiveReader() {
    Close();
}

void ArchiveReader::Open(ByteSource& source) {
    // Close clears the position and empties the cache, so bytes cached from the previous source
    // are never handed out for this one.
    Close();
    m_source = &source;
}

void ArchiveReader::Close() {
    m_source = nullptr;
    m_position = 0;
    m_cacheLength = 0;
}

std::int64_t ArchiveReader::GetLength() const {
    if (!m_source)
        throw SourceReadError("the archive is not open");
    return m_source->Size();
}

void ArchiveReader::Seek(std::int64_t position) {
    if (!m_source)
        throw SourceReadError("the archive is not open");
    if (position < 0)
        throw SourceReadError("seek before the start of the file");
    m_position = position;
}

std::size_t ArchiveReader::Read(void* buffer, std::size_t count) {
    if (!m_source)
        throw SourceReadError("the archive is not open");
    auto* out = static_cast<unsigned char*>(buffer);
    // For example, a 100-byte read at position 10 loads bytes 10 to 65545 into the cache, and a
    // following 100-byte read at 110 is copied from it with a skip of 100.
    const std::size_t n = count >= kCacheBlock ? m_source->ReadAt(m_position, out, count) : ReadCached(out, count);
    m_position += static_cast<std::int64_t>(n);
    return n;
}

std::size_t ArchiveReader::ReadCached(unsigned char* out, std::size_t count) {
    // The whole requested range must lie inside the cached block; a range that only partly
    // overlaps it reloads the block from the current position.
    const bool inside = m_position >= m_cacheStart && m_position + static_cast<std::int64_t>(count) <=
                                                          m_cacheStart + static_cast<std::int64_t>(m_cacheLength);
    if (!inside) {
        m_cache.resize(kCacheBlock);
        m_cacheLength = 0; // stays empty if the read raises
        m_cacheLength = m_source->ReadAt(m_position, m_cache.data(), kCacheBlock);
        m_cacheStart = m_position;
    }
    const std::int64_t skip = m_position - m_cacheStart;
    // When the loaded block came back short at the end of the source, available and so n can be
    // less than count.
    const std::size_t available = m_cacheLength - static_cast<std::size_t>(skip);
    const std::size_t n = std::min(count, available);
    std::memcpy(out, m_cache.data() + skip, n);
    return n;
}

} // namespace zr
