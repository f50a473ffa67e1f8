// Fast searches for the PK record signatures in a block of memory.
#pragma once

#include <cstdint>

namespace zr {

// The first p in [begin, end - 4] where the 4 bytes at p are a local header signature, or nullptr.
const std::uint8_t* FindLocalHeaderSignature(const std::uint8_t* begin, const std::uint8_t* end);

// The first p in [begin, end - 4] where the 4 bytes at p are a local header or a data descriptor signature.
const std::uint8_t* FindHeaderOrDescriptorSignature(const std::uint8_t* begin, const std::uint8_t* end);

// True when the 4 bytes at p are 0x50 0x4B 0x07 0x08.
inline bool IsDataDescriptorSignature(const std::uint8_t* p) {
    return p[0] == 0x50 && p[1] == 0x4B && p[2] == 0x07 && p[3] == 0x08;
}

} // namespace zr
