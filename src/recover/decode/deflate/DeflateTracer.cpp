// A plain whole-buffer decoder: speed matters less here than keeping each code's place, since it runs only on
// entries that already failed their check.
#include "recover/decode/deflate/DeflateTracer.h"

#include "recover/decode/deflate/DeflateCodeLengths.h"
#include "recover/decode/deflate/DeflateTables.h"
#include "recover/decode/deflate/HuffmanTable.h"

#include <algorithm>
#include <cstring>

namespace zr::recover {

namespace {

using deflate::kDistanceBase;
using deflate::kDistanceExtra;
using deflate::kLengthBase;
using deflate::kLengthExtra;

} // namespace

std::uint32_t DeflateTracer::DistanceBase(int code) {
    return kDistanceBase[code];
}

int DeflateTracer::DistanceExtraBits(int code) {
    return kDistanceExtra[code];
}

std::optional<DeflateTracer::Result> DeflateTracer::Trace(std::span<const std::uint8_t> in,
                                                          std::optional<std::uint64_t> locate) {
    // Deflate64 allows distance codes 30 and 31 and reads length code 285 with 16 extra bits.
    const bool wide = m_format == Format::Deflate64;
    const int distanceCodes = wide ? 32 : 30;
    Result result;
    std::vector<std::uint8_t>& out = result.output;
    // Reading starts at bit 0 of in. Past the end, the reader yields zeros, which Over() detects.
    DeflateBitReader bits(in);
    DeflateCodeLengths::Lengths lengths{};
    HuffmanTable literalCode;
    HuffmanTable distanceCode;
    bool final = false;
    // Blocks are decoded until the one with the final bit; each appends its output to
    // result.output.
    while (!final) {
        final = bits.Take(1) != 0;
        const std::uint32_t type = bits.Take(2);
        TracedBlock block;
        block.outputStart = out.size();
        if (type == 0) {
            // The stored block's LEN and NLEN start at the next byte boundary.
            bits.AlignToByte();
            const std::uint32_t length = bits.Take(16);
            const std::uint32_t complement = bits.Take(16);
            // storedAt is the byte offset of the stored data within in.
            const std::uint64_t at = bits.Position() / 8;
            // Any failure returns nothing, with no partial result: running past the input, a bad
            // complement, data beyond the buffer, or output over m_maxOutput.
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
        // A fixed block keeps all 288 literal lengths; a dynamic one sets literals from its
        // header.
        int literals = 288;
        if (type == 1)
            DeflateCodeLengths::Fixed(lengths);
        else if (type != 2 || !DeflateCodeLengths::ReadDynamic(bits, lengths, literals))
            return std::nullopt;
        // Distance lengths always sit at 288 to 319 after ReadDynamic, so all 32 are built and the
        // distanceCodes check below limits plain deflate.
        if (!literalCode.Build({lengths.data(), static_cast<std::size_t>(literals)}) ||
            !distanceCode.Build({lengths.data() + 288, 32}))
            return std::nullopt;
        // The block records its tables before its codes are decoded, so a failure later in the
        // block still returns nothing.
        std::copy_n(lengths.begin(), 288, block.literalLengths.begin());
        std::copy_n(lengths.begin() + 288, 32, block.distanceLengths.begin());
        result.blocks.push_back(block);
        while (true) {
            // The bit position of each code is kept so that locate can point at the literal that
            // produced a given output byte.
            const std::uint64_t codeAt = bits.Position();
            const HuffmanTable::Match symbol = literalCode.Decode(bits.Peek(), 64);
            bits.Skip(symbol.length);
            // Symbols 286 and 287 are not length codes.
            if (symbol.symbol < 0 || symbol.symbol > 285 || bits.Over())
                return std::nullopt;
            if (symbol.symbol < 256) {
                if (out.size() >= m_maxOutput)
                    return std::nullopt;
                // Only a literal can be located: if byte *locate comes from a match, located stays
                // unset.
                if (locate && out.size() == *locate)
                    result.located = codeAt;
                out.push_back(static_cast<std::uint8_t>(symbol.symbol));
                continue;
            }
            if (symbol.symbol == 256)
                break;
            const int lengthCode = symbol.symbol - 257;
            const std::uint32_t length = wide && lengthCode == 28
                                             ? 3 + bits.Take(16)
                                             : kLengthBase[lengthCode] + bits.Take(kLengthExtra[lengthCode]);
            const HuffmanTable::Match distance = distanceCode.Decode(bits.Peek(), 64);
            bits.Skip(distance.length);
            // Plain deflate rejects distance codes 30 and 31.
            if (distance.symbol < 0 || distance.symbol >= distanceCodes)
                return std::nullopt;
            TracedMatch match{};
            // extraAt is the bit position of the distance's extra bits, just after its code.
            match.extraAt = static_cast<std::uint32_t>(bits.Position());
            match.distanceCode = static_cast<std::uint8_t>(distance.symbol);
            match.codeLength = static_cast<std::uint8_t>(distance.length);
            match.distance = kDistanceBase[distance.symbol] + bits.Take(kDistanceExtra[distance.symbol]);
            match.position = static_cast<std::uint32_t>(out.size());
            match.length = length;
            // A distance must not reach before the start of the output. The output and match
            // counts are capped by m_maxOutput and m_maxMatches.
            if (bits.Over() || match.distance > out.size() || out.size() + length > m_maxOutput ||
                result.matches.size() >= m_maxMatches)
                return std::nullopt;
            result.matches.push_back(match);
            // This copies by index, one byte at a time, so a distance shorter than the length
            // repeats the pattern, and reallocation by push_back does not matter.
            const std::size_t from = out.size() - match.distance;
            for (std::uint32_t i = 0; i < length; ++i)
                out.push_back(out[from + i]);
        }
    }
    // A read past the end in the last block's codes is caught here.
    if (bits.Over())
        return std::nullopt;
    // This rounds up to whole bytes: ending at bit 83 consumes 11 bytes.
    result.consumed = (bits.Position() + 7) / 8;
    return result;
}

} // namespace zr::recover
