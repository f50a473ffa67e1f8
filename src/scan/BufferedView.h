// A large block of a byte source, reloaded as the reading moves forward; for scans that look at every byte.
#pragma once

#include "format/ByteSource.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zr {

class BufferedView {
public:
    BufferedView(ByteSource& source, std::size_t capacity);

    std::int64_t Size() const { return m_size; }
    // The bytes from offset to the end of the loaded block, reloading from offset unless at least
    // min(need, bytes left in the source) of them are loaded already. need is at most 16 or the capacity.
    const std::uint8_t* Load(std::int64_t offset, std::size_t need, std::size_t& available);
    // Copies up to count bytes from offset; returns how many, fewer at the end.
    std::size_t Copy(std::int64_t offset, void* out, std::size_t count);

private:
    ByteSource& m_source;
    std::int64_t m_size;
    std::vector<std::uint8_t> m_block;
    std::int64_t m_start = 0;
    std::size_t m_length = 0;
};

} // namespace zr
