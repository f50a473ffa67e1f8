// A plain whole-buffer decoder: speed matters less here than keeping each code's place, since it runs only on
// entries that already failed their check.
#include "recover/DeflateTracer.h"

#include "recover/DeflateTables.h"
#include "recover/HuffmanTable.h"

#include <algorithm>
#include <cstring>

namespace zr::recover {

namespace {

using deflate::kCodeLengthOrder;
using deflate::kDistanceBase;
using deflate::kDistanceExtra;
using deflate::kLengthBase;
using deflate::kLengthExtra;

// Reads bits least significant first; past the end it reads zeros, and Over() says so.
class BitReader {
public:
    // The reader keeps only a bit position into the span; it never copies the input.
    explicit BitReader(std::span<const std::uint8_t> in) : m_in(in) {}

    // Loads the 8 bytes from the byte holding the position and shifts out the bits already read,
    // so at least 57 valid bits remain; bytes past the end read as zero.
    std::uint64_t Peek() const {
        const std::uint64_t byte = m_pos / 8;
        std::uint64_t value = 0;
        if (byte < m_in.size()) {
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(8, m_in.size() - byte));
            std::memcpy(&value, m_in.data() + byte, n); // the project builds for little-endian machines only
        }
        return value >> (m_pos % 8);
    }
    // n must stay below 64 for the mask shift; callers take at most 16.
    std::uint32_t Take(int n) {
        const auto value = static_cast<std::uint32_t>(Peek() & ((std::uint64_t{1} << n) - 1));
        m_pos += static_cast<std::uint64_t>(n);
        return value;
    }
    void Skip(int n) { m_pos += static_cast<std::uint64_t>(n); }
    // Rounds up to a multiple of 8: position 13 becomes 16, and 16 stays 16.
    void AlignToByte() { m_pos = (m_pos + 7) / 8 * 8; }
    std::uint64_t Position() const { return m_pos; }
    void SkipBytes(std::uint64_t n) { m_pos += n * 8; }
    // Exactly at the end is not over, so a stream whose last code fills its last bit is accepted.
    bool Over() const { return m_pos > m_in.size() * 8; }

private:
    std::span<const std::uint8_t> m_in;
    std::uint64_t m_pos = 0;
};

// The literal/length and distance code lengths of a dynamic block; false when they are not a usable code.
bool ReadDynamicLengths(BitReader& bits, std::array<std::uint8_t, 320>& lengths, int& literals) {
    // 257 to 288 literal/length codes, 1 to 32 distance codes, and 4 to 19 code-length codes.
    literals = static_cast<int>(bits.Take(5)) + 257;
    const int distances = static_cast<int>(bits.Take(5)) + 1;
    const int codeLengths = static_cast<int>(bits.Take(4)) + 4;
    std::array<std::uint8_t, 19> codeLengthLengths{};
    // Code-length lengths come in kCodeLengthOrder's order; those not sent stay zero.
    for (int i = 0; i < codeLengths; ++i)
        codeLengthLengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(bits.Take(3));
    HuffmanTable codeLengthCode;
    if (!codeLengthCode.Build(codeLengthLengths))
        return false;
    lengths.fill(0);
    const int total = literals + distances;
    for (int index = 0; index < total;) {
        const HuffmanTable::Match match = codeLengthCode.Decode(bits.Peek(), 64);
        // Over catches an earlier Take that ran into the zero padding past the input.
        if (match.symbol < 0 || bits.Over())
            return false;
        bits.Skip(match.length);
        if (match.symbol < 16) {
            lengths[static_cast<std::size_t>(index++)] = static_cast<std::uint8_t>(match.symbol);
            continue;
        }
        // 16 repeats the previous length 3 to 6 times, 17 writes 3 to 10 zeros, and 18 writes 11
        // to 138 zeros: 18 with extra bits 5 writes 16 zeros.
        const int extra = match.symbol == 16 ? 2 : match.symbol == 17 ? 3 : 7;
        const int repeat = static_cast<int>(bits.Take(extra)) + (match.symbol == 18 ? 11 : 3);
        // Repeats may cross from the literal lengths into the distance lengths, since the two form
        // one sequence, but they may not run past its total.
        if ((match.symbol == 16 && index == 0) || index + repeat > total)
            return false;
        const std::uint8_t value = match.symbol == 16 ? lengths[static_cast<std::size_t>(index - 1)] : 0;
        std::fill_n(lengths.begin() + index, repeat, value);
        index += repeat;
    }
    // Without a code for symbol 256 the block could never end.
    if (lengths[256] == 0)
        return false;
    // The distance lengths follow the literal ones directly: move them to their own place.
    std::array<std::uint8_t, 32> distanceLengths{};
    // Literal lengths go in 0 to 287 and distance lengths in 288 to 319: with literals 260 and
    // distances 5, entries 260 to 264 move to 288 to 292, and everything from 260 up is cleared
    // first.
    std::copy_n(lengths.begin() + literals, distances, distanceLengths.begin());
    std::fill(lengths.begin() + literals, lengths.end(), 0);
    std::copy(distanceLengths.begin(), distanceLengths.end(), lengths.begin() + 288);
    return true;
}

// All 32 distance lengths are set to 5; in plain Deflate, distance codes 30 and 31 are then
// rejected while decoding.
void FixedLengths(std::array<std::uint8_t, 320>& lengths) {
    std::fill(lengths.begin(), lengths.begin() + 144, 8);
    std::fill(lengths.begin() + 144, lengths.begin() + 256, 9);
    std::fill(lengths.begin() + 256, lengths.begin() + 280, 7);
    std::fill(lengths.begin() + 280, lengths.begin() + 288, 8);
    std::fill(lengths.begin() + 288, lengths.end(), 5);
}

} // namespace

std::uint32_t DeflateTracer::DistanceBase(int code) {
    return kDistanceBase[code];
}

int DeflateTracer::DistanceExtraBits(int code) {
    return kDistanceExtra[code];
}

// Decodes the whole input in one call and gives nullopt on any malformed code, on output past
// m_maxOutput, or on more than m_maxMatches matches. When locate is given, located is set only if
// a literal writes that output byte; a byte copied by a match leaves it unset.
std::optional<DeflateTracer::Result> DeflateTracer::Trace(std::span<const std::uint8_t> in,
                                                          std::optional<std::uint64_t> locate) {
    // Deflate64 uses 32 distance codes and gives length code 28 sixteen extra bits.
    const bool wide = m_format == Format::Deflate64;
    const int distanceCodes = wide ? 32 : 30;
    Result result;
    std::vector<std::uint8_t>& out = result.output;
    BitReader bits(in);
    std::array<std::uint8_t, 320> lengths{};
    HuffmanTable literalCode;
    HuffmanTable distanceCode;
    bool final = false;
    while (!final) {
        final = bits.Take(1) != 0;
        const std::uint32_t type = bits.Take(2);
        TracedBlock block;
        block.outputStart = out.size();
        if (type == 0) {
            bits.AlignToByte();
            const std::uint32_t length = bits.Take(16);
            const std::uint32_t complement = bits.Take(16);
            const std::uint64_t at = bits.Position() / 8;
            // LEN must be the one's complement of NLEN (LEN 0x0005 needs NLEN 0xFFFA), and the
            // stored bytes must lie inside the input and within the output cap.
            if (bits.Over() || length != (~complement & 0xFFFF) || at + length > in.size() ||
                out.size() + length > m_maxOutput)
                return std::nullopt;
            block.stored = true;
            block.storedAt = at;
            out.insert(out.end(), in.begin() + static_cast<std::ptrdiff_t>(at),
                       in.begin() + static_cast<std::ptrdiff_t>(at + length));
            bits.SkipBytes(length);
            result.blocks.push_back(block);
            continue;
        }
        // Stays 288 for a fixed block; a dynamic block sets 257 to 288.
        int literals = 288;
        if (type == 1)
            FixedLengths(lengths);
        else if (type != 2 || !ReadDynamicLengths(bits, lengths, literals))
            return std::nullopt;
        // The literal table is built over only the codes sent; the distance table always spans 32
        // entries, with unused ones zero.
        if (!literalCode.Build({lengths.data(), static_cast<std::size_t>(literals)}) ||
            !distanceCode.Build({lengths.data() + 288, 32}))
            return std::nullopt;
        std::copy_n(lengths.begin(), 288, block.literalLengths.begin());
        std::copy_n(lengths.begin() + 288, 32, block.distanceLengths.begin());
        result.blocks.push_back(block);
        while (true) {
            // The bit position before the code, which is what located records.
            const std::uint64_t codeAt = bits.Position();
            const HuffmanTable::Match symbol = literalCode.Decode(bits.Peek(), 64);
            bits.Skip(symbol.length);
            // Symbols 286 and 287 can exist in a table but are not valid symbols.
            if (symbol.symbol < 0 || symbol.symbol > 285 || bits.Over())
                return std::nullopt;
            if (symbol.symbol < 256) {
                if (out.size() >= m_maxOutput)
                    return std::nullopt;
                // Set when the byte about to be written sits at index locate.
                if (locate && out.size() == *locate)
                    result.located = codeAt;
                out.push_back(static_cast<std::uint8_t>(symbol.symbol));
                continue;
            }
            if (symbol.symbol == 256)
                break;
            const int lengthCode = symbol.symbol - 257;
            // In Deflate64, length code 28 is 3 plus 16 extra bits, so 3 to 65538; otherwise the
            // tables give the base and the extra bit count.
            const std::uint32_t length = wide && lengthCode == 28
                                             ? 3 + bits.Take(16)
                                             : kLengthBase[lengthCode] + bits.Take(kLengthExtra[lengthCode]);
            const HuffmanTable::Match distance = distanceCode.Decode(bits.Peek(), 64);
            bits.Skip(distance.length);
            if (distance.symbol < 0 || distance.symbol >= distanceCodes)
                return std::nullopt;
            TracedMatch match{};
            // The bit position of the distance's extra bits, taken after the distance code and
            // before those bits.
            match.extraAt = static_cast<std::uint32_t>(bits.Position());
            match.distanceCode = static_cast<std::uint8_t>(distance.symbol);
            match.codeLength = static_cast<std::uint8_t>(distance.length);
            match.distance = kDistanceBase[distance.symbol] + bits.Take(kDistanceExtra[distance.symbol]);
            match.position = static_cast<std::uint32_t>(out.size());
            match.length = length;
            // A distance larger than the output so far would point before the start of the data.
            if (bits.Over() || match.distance > out.size() || out.size() + length > m_maxOutput ||
                result.matches.size() >= m_maxMatches)
                return std::nullopt;
            result.matches.push_back(match);
            // Copying one byte at a time lets a match overlap its own output: "a" followed by
            // distance 1 and length 4 adds "aaaa".
            const std::size_t from = out.size() - match.distance;
            for (std::uint32_t i = 0; i < length; ++i)
                out.push_back(out[from + i]);
        }
    }
    // Catches a final read that ran past the input after the last block ended.
    if (bits.Over())
        return std::nullopt;
    // Rounds up to whole bytes: ending at bit 83 gives 11 bytes.
    result.consumed = (bits.Position() + 7) / 8;
    return result;
}

} // namespace zr::recover
