// Where one flipped bit lies in data whose CRC-32 is known: the CRC is linear, so the difference between the
// stated and the computed CRC-32 names the bit. One step per byte, no trial decoding.
#pragma once

#include <cstdint>
#include <optional>

namespace zr::recover {

struct BitPosition {
    std::uint64_t byte = 0; // from the start of the data
    int bit = 0;            // 0 is the least significant
};

class CrcBitLocator {
public:
    // length: of the data; computed: its CRC-32 as read; stated: what it should be.
    static std::optional<BitPosition> Locate(std::uint64_t length, std::uint32_t computed, std::uint32_t stated);
    // The bit of a 32-bit CRC field that differs, when exactly one does.
    static std::optional<int> SingleBitDifference(std::uint32_t a, std::uint32_t b);
};

} // namespace zr::recover
