// A fixed-size block of bytes that is not zero-filled: pages are only touched as they are used, which matters for
// the many short runs over small archives.
#pragma once

#include "format/ByteSource.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace zr::recover {

class ByteBuffer {
public:
    explicit ByteBuffer(std::size_t size) : m_bytes(new std::uint8_t[size]), m_size(size) {}

    std::uint8_t* data() { return m_bytes.get(); }
    const std::uint8_t* data() const { return m_bytes.get(); }
    std::size_t size() const { return m_size; }
    operator std::span<std::uint8_t>() { return {m_bytes.get(), m_size}; }

private:
    std::unique_ptr<std::uint8_t[]> m_bytes;
    std::size_t m_size;
};

// A read buffer of at most limit bytes, no larger than the source needs.
inline std::size_t BufferFor(const ByteSource& source, std::size_t limit) {
    const std::int64_t size = source.Size() < 64 ? 64 : source.Size();
    return size < static_cast<std::int64_t>(limit) ? static_cast<std::size_t>(size) : limit;
}

} // namespace zr::recover
