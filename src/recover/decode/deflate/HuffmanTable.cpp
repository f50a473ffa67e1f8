// Building the lookup table from code lengths, and the walk for codes longer than the table's reach.
#include "recover/decode/deflate/HuffmanTable.h"

namespace zr::recover {

namespace {

unsigned Reversed(unsigned code, int length) {
    unsigned reversed = 0;
    for (int i = 0; i < length; ++i) {
        reversed = (reversed << 1) | (code & 1);
        code >>= 1;
    }
    return reversed;
}

} // namespace

// Rejects more than kMaxSymbols lengths or any length over kMaxBits before anything is built, so
// the later arrays are never indexed out of range.
bool HuffmanTable::Build(std::span<const std::uint8_t> lengths) {
    if (lengths.size() > kMaxSymbols)
        return false;
    m_count.fill(0);
    for (const std::uint8_t length : lengths) {
        if (length > kMaxBits)
            return false;
        ++m_count[length];
    }
    // Symbols of length zero have no code, so they are kept out of the count that both the
    // completeness check and DecodeLong use.
    m_count[0] = 0;
    // Each step doubles the free codes and takes away those used at this length. For lengths
    // {1,2,2}, left goes 2-1=1, then 2-2=0, which is complete. For {1,1,1}, left goes 2-3=-1,
    // which is over-subscribed and rejected.
    int left = 1; // codes of the current length still free
    int longest = 0;
    for (int length = 1; length <= kMaxBits; ++length) {
        left = left * 2 - m_count[length];
        if (left < 0)
            return false;
        if (m_count[length] != 0)
            longest = length;
    }
    // An incomplete code passes only when its longest code is one bit or there is no code at all
    // (longest stays 0).
    if (left > 0 && longest > 1)
        return false;

    // offset[length] is where symbols of that length begin in m_symbols, so m_symbols ends up
    // sorted by length and then by symbol, the order DecodeLong indexes.
    std::array<unsigned, kMaxBits + 2> offset{};
    for (int length = 1; length <= kMaxBits; ++length)
        offset[length + 1] = offset[length] + m_count[length];
    std::array<unsigned, kMaxBits + 1> next{};
    unsigned code = 0;
    for (int length = 1; length <= kMaxBits; ++length) {
        // Finds the canonical first code of each length from the count one bit shorter. m_count[0]
        // was zeroed, so one-bit codes start at 0.
        code = (code + m_count[length - 1]) << 1;
        next[length] = code;
    }
    m_fast.fill(kNone);
    for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
        const int length = lengths[symbol];
        if (length == 0)
            continue;
        m_symbols[offset[length]++] = static_cast<std::uint16_t>(symbol);
        const unsigned assigned = next[length]++;
        // A short code fills every root entry whose low `length` bits are its reversed code.
        // Stepping by 1 << length covers every value of the bits after it, so a 9-bit code fills 2
        // entries and a 1-bit code fills 512.
        if (length <= kRootBits) {
            const auto entry = static_cast<std::uint16_t>(symbol << 4 | static_cast<unsigned>(length));
            for (unsigned i = Reversed(assigned, length); i < kRootSize; i += 1u << length)
                m_fast[i] = entry;
        } else {
            // A long code marks only the entry of its first kRootBits bits, so long codes sharing
            // that prefix share one kLong entry and are told apart in DecodeLong.
            m_fast[Reversed(assigned >> (length - kRootBits), kRootBits)] = kLong;
        }
    }
    return true;
}

HuffmanTable::Match HuffmanTable::DecodeLong(std::uint64_t bits, int available) const {
    // Codes of one length are consecutive numbers, the first of them following the last code one bit shorter.
    int code = 0;
    int first = 0;
    int index = 0;
    for (int length = 1; length <= kMaxBits; ++length) {
        // A returned length greater than available tells the caller that more input is needed.
        if (length > available)
            return {-1, length};
        // Bits arrive least significant first, so each new bit goes in as the low bit, which
        // rebuilds the code most significant bit first.
        code |= static_cast<int>((bits >> (length - 1)) & 1);
        const int count = m_count[length];
        // code - first is the code's place among the codes of this length. When it is below count,
        // the symbol sits that far past index in m_symbols.
        if (code - first < count)
            return {m_symbols[static_cast<std::size_t>(index + code - first)], length};
        index += count;
        first = (first + count) << 1;
        code <<= 1;
    }
    return {-1, kMaxBits};
}

} // namespace zr::recover
