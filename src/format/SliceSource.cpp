// Reads within the stretch only.
#include "format/SliceSource.h"

#include <algorithm>

namespace zr {

std::size_t SliceSource::ReadAt(std::int64_t offset, void* buffer, std::size_t count) {
    // A negative offset raises instead of reaching bytes before the stretch.
    if (offset < 0)
        throw SourceReadError("read before the start of the stretch");
    if (offset >= Size())
        return 0;
    // Clipping keeps the read inside the stretch: with [100, 150), offset 40 and count 20 read 10
    // bytes at 140.
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count), Size() - offset));
    return m_source.ReadAt(m_from + offset, buffer, n);
}

} // namespace zr
