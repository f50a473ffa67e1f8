// A running CRC-32 (the ZIP polynomial) over bytes fed in pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <zlib.h>

namespace zr::recover {

class Crc32 {
public:
    Crc32() = default;
    explicit Crc32(std::uint32_t value) : m_value(value) {}

    void Update(std::span<const std::uint8_t> bytes) {
        // zlib takes 32-bit lengths: feed large spans in pieces.
        constexpr std::size_t kPiece = 1u << 30;
        while (!bytes.empty()) {
            const std::size_t n = bytes.size() < kPiece ? bytes.size() : kPiece;
            m_value = static_cast<std::uint32_t>(::crc32(m_value, bytes.data(), static_cast<uInt>(n)));
            bytes = bytes.subspan(n);
        }
    }
    std::uint32_t Value() const { return m_value; }

private:
    std::uint32_t m_value = 0;
};

} // namespace zr::recover
