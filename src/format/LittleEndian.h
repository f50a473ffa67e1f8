// The little-endian 32-bit number a record signature is held as, read from 4 bytes the caller has checked are there;
// the hot searches use it where a cursor would slow them.
#pragma once

#include <cstdint>

namespace zr {

constexpr std::uint32_t ReadLe32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

} // namespace zr
