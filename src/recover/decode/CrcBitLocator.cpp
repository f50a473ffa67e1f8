// A flip of bit j in byte k changes the CRC-32 by the register that byte value (1 << j) leaves after the
// length - 1 - k zero bytes behind it. Stepping the difference back one zero byte at a time from the end and
// comparing with the eight one-byte registers finds k and j.
#include "recover/decode/CrcBitLocator.h"

#include <array>
#include <bit>

namespace zr::recover {

namespace {

constexpr std::uint32_t kPolynomial = 0xEDB88320; // reflected

constexpr std::uint32_t ShiftByte(std::uint32_t reg) {
    for (int i = 0; i < 8; ++i)
        reg = (reg & 1) != 0 ? (reg >> 1) ^ kPolynomial : reg >> 1;
    return reg;
}

// Undoes ShiftByte: the polynomial's top bit shows whether a one was shifted out.
constexpr std::uint32_t UnshiftByte(std::uint32_t reg) {
    for (int i = 0; i < 8; ++i)
        reg = (reg & 0x80000000u) != 0 ? ((reg ^ kPolynomial) << 1) | 1u : reg << 1;
    return reg;
}

constexpr std::array<std::uint32_t, 8> OneBitRegisters() {
    std::array<std::uint32_t, 8> registers{};
    for (int j = 0; j < 8; ++j)
        registers[static_cast<std::size_t>(j)] = ShiftByte(1u << j);
    return registers;
}

constexpr std::array<std::uint32_t, 8> kOneBit = OneBitRegisters();

} // namespace

std::optional<BitPosition> CrcBitLocator::Locate(std::uint64_t length, std::uint32_t computed, std::uint32_t stated) {
    std::uint32_t syndrome = computed ^ stated;
    if (syndrome == 0)
        return std::nullopt;
    for (std::uint64_t k = length; k-- > 0;) {
        for (int j = 0; j < 8; ++j)
            if (syndrome == kOneBit[static_cast<std::size_t>(j)])
                return BitPosition{k, j};
        syndrome = UnshiftByte(syndrome);
    }
    return std::nullopt;
}

std::optional<int> CrcBitLocator::SingleBitDifference(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t difference = a ^ b;
    if (std::popcount(difference) != 1)
        return std::nullopt;
    return std::countr_zero(difference);
}

} // namespace zr::recover
