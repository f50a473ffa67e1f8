// Reads from a block of memory.
#include "format/MemorySource.h"

#include <algorithm>
#include <cstring>

namespace zr {

std::size_t MemorySource::ReadAt(std::int64_t offset, void* buffer, std::size_t count) {
    const auto size = static_cast<std::int64_t>(m_bytes.size());
    // An offset outside the bytes or a zero count returns 0 rather than raising, as at the end of
    // a file.
    if (offset < 0 || offset >= size || count == 0)
        return 0;
    // The count is clipped to what is left: with 50 bytes, offset 40 and count 20 give n = 10.
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count), size - offset));
    // The clipped stretch [offset, offset + n) is tested for overlap with [m_failFrom, m_failTo).
    // With 100 to 200, a read at 90 of 20 bytes raises. The default maximum values make no read
    // fail.
    if (offset + static_cast<std::int64_t>(n) > m_failFrom && offset < m_failTo)
        throw SourceReadError("read failed: simulated I/O error");
    std::memcpy(buffer, m_bytes.data() + offset, n);
    return n;
}

} // namespace zr
