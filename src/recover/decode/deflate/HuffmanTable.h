// A canonical Huffman code as deflate streams describe it (code lengths only, codes read least significant bit
// first): one table lookup for codes up to kRootBits long, a walk over the code lengths for the rare longer ones.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace zr::recover {

class HuffmanTable {
public:
    static constexpr int kMaxBits = 15;
    static constexpr int kMaxSymbols = 288;

    // False when the lengths do not form a usable code: over-subscribed, or incomplete beyond the one lone
    // one-bit code (or no code at all) that deflate encoders write when a block needs one or no distance.
    bool Build(std::span<const std::uint8_t> lengths);

    struct Match {
        int symbol = -1; // -1: no symbol has this code
        int length = 0;  // bits the code takes; more than the bits given: more input is needed
    };
    // bits: the next input bits, least significant first; available: how many of them are real.
    Match Decode(std::uint64_t bits, int available) const {
        const std::uint16_t entry = m_fast[bits & (kRootSize - 1)];
        if (entry == kNone)
            return {-1, kRootBits};
        if (entry != kLong)
            return {entry >> 4, entry & 15};
        return DecodeLong(bits, available);
    }

private:
    static constexpr int kRootBits = 10;
    static constexpr int kRootSize = 1 << kRootBits;
    static constexpr std::uint16_t kNone = 0;      // no code starts with these bits
    static constexpr std::uint16_t kLong = 0xFFFF; // a code longer than kRootBits starts with these bits

    Match DecodeLong(std::uint64_t bits, int available) const;

    // Entries: symbol << 4 | code length, or kNone, or kLong.
    std::array<std::uint16_t, kRootSize> m_fast{};
    std::array<std::uint16_t, kMaxBits + 1> m_count{};
    std::array<std::uint16_t, kMaxSymbols> m_symbols{};
};

} // namespace zr::recover
