// Fast searches for the PK record signatures in a block of memory.
#pragma once

#include <cstdint>

namespace zr {

// The first p in [begin, end - 4] where the 4 bytes at p are a local header signature, or nullptr.
const std::uint8_t* FindLocalHeaderSignature(const std::uint8_t* begin, const std::uint8_t* end);

// The first p in [begin, end - 4] where the 4 bytes at p are a local header or a data descriptor signature.
const std::uint8_t* FindHeaderOrDescriptorSignature(const std::uint8_t* begin, const std::uint8_t* end);

} // namespace zr
