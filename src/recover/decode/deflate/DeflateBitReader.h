// Reads a deflate stream's bits, least significant first, from bytes held in memory; past the end it reads zeros,
// and Over() says so.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

namespace zr::recover {

class DeflateBitReader {
public:
    explicit DeflateBitReader(std::span<const std::uint8_t> in, std::uint64_t position = 0)
        : m_in(in), m_pos(position) {}

    std::uint64_t Peek() const {
        const std::uint64_t byte = m_pos / 8;
        std::uint64_t value = 0;
        if (byte + 8 <= m_in.size()) {
            std::memcpy(&value, m_in.data() + byte, 8); // the project builds for little-endian machines only
        } else if (byte < m_in.size()) {
            std::memcpy(&value, m_in.data() + byte, static_cast<std::size_t>(m_in.size() - byte));
        }
        return value >> (m_pos % 8);
    }
    std::uint32_t Take(int n) {
        const auto value = static_cast<std::uint32_t>(Peek() & ((std::uint64_t{1} << n) - 1));
        m_pos += static_cast<std::uint64_t>(n);
        return value;
    }
    void Skip(int n) { m_pos += static_cast<std::uint64_t>(n); }
    void AlignToByte() { m_pos = (m_pos + 7) / 8 * 8; }
    std::uint64_t Position() const { return m_pos; }
    void SkipBytes(std::uint64_t n) { m_pos += n * 8; }
    bool Over() const { return m_pos > m_in.size() * 8; }

private:
    std::span<const std::uint8_t> m_in;
    std::uint64_t m_pos = 0;
};

} // namespace zr::recover
