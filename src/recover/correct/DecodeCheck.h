// Whether bytes held in memory decode, by the engine's own decoder for their method, to exactly a stated size and
// CRC-32 and end exactly at their last byte: how a correction search tells a right candidate from one that only
// matches part of the way.
#pragma once

#include <cstdint>
#include <span>

namespace zr::recover {

class DecodeCheck {
public:
    static bool Verifies(std::span<const std::uint8_t> data, std::uint16_t method, std::uint32_t crc,
                         std::uint64_t size);
};

} // namespace zr::recover
