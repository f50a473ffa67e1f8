// One entry as the Advanced scan finds it, before anything is made of it: what a record holds, in raw form.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace zr {

struct FoundEntry {
    // The stored name up to its first zero byte, at most the units a record holds; valid only during the hand-over.
    std::span<const std::uint8_t> name;
    std::uint16_t dosDate = 0;
    std::uint16_t dosTime = 0;
    std::uint32_t compressedSize = 0; // sizes beyond 32 bits are held as 0xFFFFFFFF
    std::uint32_t uncompressedSize = 0;
    std::int64_t dataOffset = 0;
    std::int64_t headerOffset = 0;
};

// Receives each entry as the scan finds it, in file order.
using FoundEntrySink = std::function<void(const FoundEntry&)>;

} // namespace zr
