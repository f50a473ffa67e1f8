// Reads from a block of memory.
#include "MemoryInputSource.h"

#include <algorithm>
#include <cstring>

namespace zr::recover {

std::size_t MemoryInputSource::ReadAt(std::int64_t offset, std::uint8_t* buffer, std::size_t count) {
    const auto size = static_cast<std::int64_t>(m_bytes.size());
    // Negative offsets, and offsets at or past the end, read nothing, as at the end of a file.
    if (offset < 0 || offset >= size || count == 0)
        return 0;
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count), size - offset));
    // A read fails when [offset, offset+n) overlaps [m_failFrom, m_failTo): with 100–200 failing,
    // 60 bytes at 50 throw; the default bounds fail nothing.
    if (offset + static_cast<std::int64_t>(n) > m_failFrom && offset < m_failTo)
        throw InputReadError("read failed: simulated I/O error");
    std::memcpy(buffer, m_bytes.data() + offset, n);
    return n;
}

} // namespace zr::recover
