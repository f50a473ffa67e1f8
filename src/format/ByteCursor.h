// Reads little-endian numbers and byte spans from a buffer in order, never past its end: a read that would go past
// it gives 0 or an empty span and leaves the cursor failed, so a record's fields are read in a row and checked once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zr {

class ByteCursor {
public:
    explicit ByteCursor(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    // The width-byte number at the cursor (width 1 to 8).
    std::uint64_t Le(std::size_t width) {
        if (!Take(width))
            return 0;
        std::uint64_t value = 0;
        for (std::size_t i = width; i-- > 0;)
            value = (value << 8) | m_bytes[m_at - width + i];
        return value;
    }
    std::uint16_t Le16() { return static_cast<std::uint16_t>(Le(2)); }
    std::uint32_t Le32() { return static_cast<std::uint32_t>(Le(4)); }
    std::uint64_t Le64() { return Le(8); }

    // The next count bytes; empty when fewer are left.
    std::span<const std::uint8_t> Bytes(std::size_t count) {
        return Take(count) ? m_bytes.subspan(m_at - count, count) : std::span<const std::uint8_t>();
    }

    void Skip(std::size_t count) { Take(count); }

    // The bytes not yet read; none once failed.
    std::size_t Remaining() const { return m_ok ? m_bytes.size() - m_at : 0; }
    // False once any read went past the end; it stays so.
    bool Ok() const { return m_ok; }

private:
    // Steps over count bytes when they are all there; compares against what is left, so no sum can wrap.
    bool Take(std::size_t count) {
        if (!m_ok || count > m_bytes.size() - m_at) {
            m_ok = false;
            return false;
        }
        m_at += count;
        return true;
    }

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
    bool m_ok = true;
};

} // namespace zr
