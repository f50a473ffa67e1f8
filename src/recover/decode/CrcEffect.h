// How a changed output byte moves the CRC-32 of the whole output: the effect of a bit is the register value it
// leaves, carried over every zero byte after it; the CRC-32 is linear, so effects of several changes add (XOR).
#pragma once

#include <array>
#include <cstdint>

namespace zr::recover::crc_effect {

inline constexpr std::uint32_t kPolynomial = 0xEDB88320; // reflected

// One bit of the CRC register's advance over zero bits.
constexpr std::uint32_t ShiftBit(std::uint32_t reg) {
    return (reg & 1) != 0 ? (reg >> 1) ^ kPolynomial : reg >> 1;
}

constexpr std::array<std::uint32_t, 256> ZeroByteTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t reg = i;
        for (int k = 0; k < 8; ++k)
            reg = ShiftBit(reg);
        table[i] = reg;
    }
    return table;
}

inline constexpr std::array<std::uint32_t, 256> kZeroByte = ZeroByteTable();

// The register's advance over one zero byte.
inline std::uint32_t ShiftByte(std::uint32_t reg) {
    return (reg >> 8) ^ kZeroByte[reg & 0xFF];
}

// The effect of bit 7 of the last byte of an output.
inline constexpr std::uint32_t kLastBit = kZeroByte[0x80];

// The effect of changing a byte by delta (XOR), given the effect of its bit 7 (bit 0 is read first, so it is
// carried furthest).
inline std::uint32_t OfByte(std::uint32_t bit7, unsigned delta) {
    std::uint32_t effect = 0;
    for (int b = 7; b >= 0; --b, bit7 = ShiftBit(bit7))
        if ((delta >> b & 1) != 0)
            effect ^= bit7;
    return effect;
}

} // namespace zr::recover::crc_effect
