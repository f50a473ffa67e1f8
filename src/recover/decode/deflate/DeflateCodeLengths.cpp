// A dynamic header lists the lengths of a code-length code first, then every length in that code, with runs.
#include "recover/decode/deflate/DeflateCodeLengths.h"

#include "recover/decode/deflate/DeflateTables.h"
#include "recover/decode/deflate/HuffmanTable.h"

#include <algorithm>
#include <span>

namespace zr::recover {

namespace {

// Lone and Empty matter only for the distance code, which strict mode allows to be a single
// one-bit code or nothing.
enum class Fullness { Complete, Lone, Empty, Other };

// Whether the code lengths fill the code space exactly, hold one lone one-bit code, or nothing at all.
Fullness Fill(std::span<const std::uint8_t> lengths) {
    // Space is counted in units of 2^-kMaxBits of the code space. A code of length L takes
    // 2^(kMaxBits - L) units, so a one-bit code takes half.
    std::uint32_t space = 0;
    int codes = 0;
    for (const std::uint8_t length : lengths) {
        if (length == 0)
            continue;
        ++codes;
        space += 1u << (HuffmanTable::kMaxBits - length);
    }
    if (codes == 0)
        return Fullness::Empty;
    if (space == 1u << HuffmanTable::kMaxBits)
        return Fullness::Complete;
    // A single one-bit code fills exactly half the space.
    return codes == 1 && space == 1u << (HuffmanTable::kMaxBits - 1) ? Fullness::Lone : Fullness::Other;
}

} // namespace

void DeflateCodeLengths::Fixed(Lengths& lengths) {
    // Fixed deflate lengths: literals 0 to 143 take 8 bits, 144 to 255 take 9, 256 to 279 take 7
    // and 280 to 287 take 8. All distance codes take 5.
    std::fill(lengths.begin(), lengths.begin() + 144, 8);
    std::fill(lengths.begin() + 144, lengths.begin() + 256, 9);
    std::fill(lengths.begin() + 256, lengths.begin() + 280, 7);
    std::fill(lengths.begin() + 280, lengths.begin() + 288, 8);
    std::fill(lengths.begin() + 288, lengths.end(), 5);
}

bool DeflateCodeLengths::ReadDynamic(DeflateBitReader& bits, Lengths& lengths, int& literals, bool strict) {
    literals = static_cast<int>(bits.Take(5)) + 257;
    const int distances = static_cast<int>(bits.Take(5)) + 1;
    const int codeLengths = static_cast<int>(bits.Take(4)) + 4;
    // Deflate proper has only 286 literal/length codes and 30 distance codes.
    if (strict && (literals > 286 || distances > 30))
        return false;
    std::array<std::uint8_t, 19> codeLengthLengths{};
    // Codes the header omits keep length 0 from the initialiser.
    for (int i = 0; i < codeLengths; ++i)
        codeLengthLengths[deflate::kCodeLengthOrder[i]] = static_cast<std::uint8_t>(bits.Take(3));
    HuffmanTable codeLengthCode;
    if ((strict && Fill(codeLengthLengths) != Fullness::Complete) || !codeLengthCode.Build(codeLengthLengths))
        return false;
    lengths.fill(0);
    const int total = literals + distances;
    for (int index = 0; index < total;) {
        // Peek supplies zeros past the input end, so running out shows up through Over(), not
        // through Decode.
        const HuffmanTable::Match match = codeLengthCode.Decode(bits.Peek(), 64);
        if (match.symbol < 0 || bits.Over())
            return false;
        bits.Skip(match.length);
        if (match.symbol < 16) {
            lengths[static_cast<std::size_t>(index++)] = static_cast<std::uint8_t>(match.symbol);
            continue;
        }
        // The extra bits are 2 for 16, 3 for 17 and 7 for 18. Symbols above 18 do not reach here
        // if Build accepted only 19 lengths.
        const int extra = match.symbol == 16 ? 2 : match.symbol == 17 ? 3 : 7;
        const int repeat = static_cast<int>(bits.Take(extra)) + (match.symbol == 18 ? 11 : 3);
        // Symbol 16 at index 0 has no previous length. A run longer than the remaining entries
        // does not fit the header's counts.
        if ((match.symbol == 16 && index == 0) || index + repeat > total)
            return false;
        const std::uint8_t value = match.symbol == 16 ? lengths[static_cast<std::size_t>(index - 1)] : 0;
        std::fill_n(lengths.begin() + index, repeat, value);
        index += repeat;
    }
    // Every block ends with symbol 256, so it must have a code.
    if (lengths[256] == 0)
        return false;
    // A literal code must fill its space exactly. A distance code may also be a lone one-bit code
    // or empty.
    if (strict && (Fill({lengths.data(), static_cast<std::size_t>(literals)}) != Fullness::Complete ||
                   Fill({lengths.data() + literals, static_cast<std::size_t>(distances)}) == Fullness::Other))
        return false;
    // The distance lengths follow the literal ones directly: move them to their own place.
    std::array<std::uint8_t, 32> distanceLengths{};
    // For example, with literals 260 and distances 20, entries 260 to 279 move to 288 to 307, and
    // the gap is zeroed.
    std::copy_n(lengths.begin() + literals, distances, distanceLengths.begin());
    std::fill(lengths.begin() + literals, lengths.end(), 0);
    std::copy(distanceLengths.begin(), distanceLengths.end(), lengths.begin() + kDistances);
    return true;
}

} // namespace zr::recover
