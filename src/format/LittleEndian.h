// Little-endian numbers of the ZIP records, read from bytes the caller has checked are there.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zr {

// The width-byte number at p (width 1 to 8).
constexpr std::uint64_t ReadLe(const std::uint8_t* p, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = width; i-- > 0;)
        value = (value << 8) | p[i];
    return value;
}

constexpr std::uint16_t ReadLe16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(ReadLe(p, 2));
}

constexpr std::uint32_t ReadLe32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(ReadLe(p, 4));
}

constexpr std::uint64_t ReadLe64(const std::uint8_t* p) {
    return ReadLe(p, 8);
}

} // namespace zr
