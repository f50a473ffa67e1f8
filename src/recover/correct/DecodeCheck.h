// Whether bytes held in memory decode, by the engine's own decoder for their method, to exactly a stated size and
// CRC-32 and end exactly at their last byte: the last word on any candidate a correction search finds.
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
