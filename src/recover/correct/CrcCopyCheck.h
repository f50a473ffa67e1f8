// An entry states its CRC-32 up to three times (local header, data descriptor, central directory). When a copy
// differs from the data's CRC-32 in exactly one bit, the likely damage is a flipped bit in that field: the report
// says which copy, and whether another copy confirms the data.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace zr::recover {

struct CrcCopy {
    const char* place; // "local header", "data descriptor", "central directory"
    std::uint32_t crc;
};

class CrcCopyCheck {
public:
    // copies: the copies the archive holds, each stated with a size that agrees with the data's. Empty when no
    // copy differs from dataCrc in exactly one bit.
    static std::string Note(std::uint32_t dataCrc, std::span<const CrcCopy> copies);
};

} // namespace zr::recover
