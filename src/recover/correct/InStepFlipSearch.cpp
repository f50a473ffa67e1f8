// For output byte q, S(q) sums the CRC-32 effect of bit 7 at q and at every byte copied from q, directly or
// through other copies: walking backwards, each byte's own effect is the one after it moved by a zero byte, and a
// copied byte hands its sum to the byte it was copied from. The effect of bit b is S moved 7 - b bits further, so
// the effect of any byte change at q follows from S(q) alone. A changed distance gives a new run of bytes for
// its match; their changes add up the same way.
#include "recover/correct/InStepFlipSearch.h"

#include "recover/correct/DecodeCheck.h"
#include "recover/decode/Crc32.h"
#include "recover/decode/CrcEffect.h"
#include "recover/decode/DecoderFactory.h"
#include "recover/decode/deflate/DeflateTables.h"
#include "recover/decode/deflate/HuffmanTable.h"

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

namespace zr::recover {

namespace {

constexpr int kConfirmations = 32; // candidates decoded in full at most: a true one is among the first
constexpr std::uint64_t kPositionsPerSpend = 4096;

using crc_effect::ShiftBit;
using crc_effect::ShiftByte;

// The codes of a block that one flipped bit turns into another code of the same length, whose symbol a
// predicate accepts (another literal; a distance with as many extra bits).
class CodeFlips {
public:
    struct Flip {
        std::uint8_t bit;    // within the code, in the order it is read
        std::uint16_t other; // the symbol it becomes
    };

    template <typename Accept> void Build(std::span<const std::uint8_t> lengths, std::size_t symbols, Accept accept) {
        m_begin.assign(symbols + 1, 0);
        m_flips.clear();
        HuffmanTable table;
        if (!table.Build(lengths))
            return;
        const std::vector<std::uint32_t> codes = Codes(lengths);
        for (std::size_t symbol = 0; symbol < symbols; ++symbol) {
            m_begin[symbol] = static_cast<std::uint32_t>(m_flips.size());
            const int length = lengths[symbol];
            for (int bit = 0; bit < length; ++bit) {
                const HuffmanTable::Match other = table.Decode(codes[symbol] ^ (1u << bit), HuffmanTable::kMaxBits);
                if (other.length == length && other.symbol >= 0 && accept(static_cast<int>(symbol), other.symbol))
                    m_flips.push_back({static_cast<std::uint8_t>(bit), static_cast<std::uint16_t>(other.symbol)});
            }
        }
        m_begin[symbols] = static_cast<std::uint32_t>(m_flips.size());
    }

    std::span<const Flip> Of(std::size_t symbol) const {
        return std::span<const Flip>(m_flips).subspan(m_begin[symbol], m_begin[symbol + 1] - m_begin[symbol]);
    }

private:
    // Canonical codes, bit-reversed into the order the stream holds them.
    static std::vector<std::uint32_t> Codes(std::span<const std::uint8_t> lengths) {
        std::array<std::uint32_t, HuffmanTable::kMaxBits + 2> count{};
        for (const std::uint8_t length : lengths)
            ++count[length];
        count[0] = 0;
        std::array<std::uint32_t, HuffmanTable::kMaxBits + 2> next{};
        std::uint32_t code = 0;
        for (int length = 1; length <= HuffmanTable::kMaxBits; ++length) {
            code = (code + count[static_cast<std::size_t>(length - 1)]) << 1;
            next[static_cast<std::size_t>(length)] = code;
        }
        std::vector<std::uint32_t> codes(lengths.size());
        for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
            const int length = lengths[symbol];
            if (length == 0)
                continue;
            const std::uint32_t assigned = next[static_cast<std::size_t>(length)]++;
            std::uint32_t reversed = 0;
            for (int i = 0; i < length; ++i)
                reversed |= ((assigned >> i) & 1u) << (length - 1 - i);
            codes[symbol] = reversed;
        }
        return codes;
    }

    std::vector<std::uint32_t> m_begin;
    std::vector<Flip> m_flips;
};

BitPosition At(std::uint64_t bit) {
    return {bit / 8, static_cast<int>(bit % 8)};
}

} // namespace

class InStepFlipSearch::Walk {
public:
    Walk(const MatchTrace& trace, std::span<const std::uint8_t> data, std::uint16_t method, std::uint32_t crc,
         std::uint32_t syndrome)
        : m_trace(trace), m_data(data), m_method(method), m_crc(crc), m_syndrome(syndrome),
          m_mask(trace.Deflate64() ? (256u << 10) - 1 : (64u << 10) - 1), m_pending(m_mask + 1), m_sums(m_mask + 1) {}

    std::optional<BitPosition> Run(SearchBudget& budget);

private:
    void Literal(std::uint64_t q, std::uint32_t sum);
    void Stored(std::uint64_t q, std::uint32_t sum, const TracedBlock& block);
    void Distances(const TracedMatch& match);
    void PrepareEffects(const TracedMatch& match);
    // A match copying from newDistance back instead; bit: the flip that makes it so.
    void Distance(const TracedMatch& match, std::uint32_t newDistance, std::uint64_t bit);
    void Confirm(BitPosition bit);
    void BuildFlips(const TracedBlock& block);

    const MatchTrace& m_trace;
    std::span<const std::uint8_t> m_data;
    std::uint16_t m_method;
    std::uint32_t m_crc;
    std::uint32_t m_syndrome;
    std::uint32_t m_mask;
    std::vector<std::uint32_t> m_pending; // sums handed back by copies, per byte of the ring
    std::vector<std::uint32_t> m_sums;    // S of the bytes walked lately, per byte of the ring
    std::vector<std::uint8_t> m_copy;     // a match's bytes with a changed distance
    std::vector<std::uint32_t> m_effects; // per byte of a match: the effects of changes of its two halves
    CodeFlips m_literalFlips;
    CodeFlips m_distanceFlips;
    int m_confirmations = 0;
    std::optional<BitPosition> m_found;
};

std::optional<BitPosition> InStepFlipSearch::Walk::Run(SearchBudget& budget) {
    const std::vector<std::uint8_t>& out = m_trace.Output();
    const std::vector<TracedMatch>& matches = m_trace.Matches();
    std::size_t match = matches.size();
    std::size_t block = m_trace.Blocks().size() - 1; // a stream that decoded has at least one
    std::size_t built = SIZE_MAX;                    // the block whose code flips are at hand
    std::uint32_t own = crc_effect::kLastBit;
    for (std::uint64_t q = out.size(); q-- > 0 && !m_found && m_confirmations < kConfirmations;) {
        if (q % kPositionsPerSpend == 0 && !budget.Spend())
            return std::nullopt;
        const std::size_t slot = q & m_mask;
        const std::uint32_t sum = own ^ m_pending[slot];
        m_pending[slot] = 0;
        m_sums[slot] = sum;
        own = ShiftByte(own);
        while (m_trace.Blocks()[block].outputStart > q)
            --block; // the first block starts at 0
        const TracedBlock& current = m_trace.Blocks()[block];
        if (block != built && !current.stored) {
            BuildFlips(current);
            built = block;
        }
        if (match > 0 && q >= matches[match - 1].position &&
            q - matches[match - 1].position < matches[match - 1].length) {
            const TracedMatch& copy = matches[match - 1];
            m_pending[(q - copy.distance) & m_mask] ^= sum;
            if (q == copy.position) {
                Distances(copy);
                --match;
            }
            continue;
        }
        if (current.stored)
            Stored(q, sum, current);
        else
            Literal(q, sum);
    }
    return m_found;
}

void InStepFlipSearch::Walk::BuildFlips(const TracedBlock& block) {
    m_literalFlips.Build(block.literalLengths, 256, [](int, int other) { return other < 256; });
    const int codes = m_trace.Deflate64() ? 32 : 30;
    m_distanceFlips.Build(block.distanceLengths, 32, [codes](int symbol, int other) {
        return other < codes && deflate::kDistanceExtra[other] == deflate::kDistanceExtra[symbol];
    });
}

void InStepFlipSearch::Walk::Literal(std::uint64_t q, std::uint32_t sum) {
    const std::span<const CodeFlips::Flip> flips = m_literalFlips.Of(m_trace.Output()[q]);
    if (flips.empty())
        return;
    std::array<std::uint32_t, 8> byBit{}; // the effect of bit b at q
    byBit[7] = sum;
    for (int b = 7; b-- > 0;)
        byBit[static_cast<std::size_t>(b)] = ShiftBit(byBit[static_cast<std::size_t>(b + 1)]);
    for (const CodeFlips::Flip& flip : flips) {
        const unsigned delta = m_trace.Output()[q] ^ flip.other;
        std::uint32_t effect = 0;
        for (int b = 0; b < 8; ++b)
            if ((delta >> b & 1) != 0)
                effect ^= byBit[static_cast<std::size_t>(b)];
        if (effect != m_syndrome)
            continue;
        if (const auto literal = m_trace.LiteralAt(m_data, q))
            Confirm(At(*literal + flip.bit));
        if (m_found)
            return;
    }
}

void InStepFlipSearch::Walk::Stored(std::uint64_t q, std::uint32_t sum, const TracedBlock& block) {
    std::uint32_t effect = sum;
    for (int b = 7; b >= 0 && !m_found; --b, effect = ShiftBit(effect))
        if (effect == m_syndrome)
            Confirm({block.storedAt + (q - block.outputStart), b});
}

// A flipped extra bit k moves the distance by 2^k; a flipped code bit can give another distance code with as
// many extra bits, which keep their value.
void InStepFlipSearch::Walk::Distances(const TracedMatch& match) {
    PrepareEffects(match);
    const std::uint32_t base = deflate::kDistanceBase[match.distanceCode];
    const std::uint32_t extra = match.distance - base;
    for (int k = 0; k < deflate::kDistanceExtra[match.distanceCode] && !m_found; ++k)
        Distance(match, base + (extra ^ (1u << k)), match.extraAt + static_cast<std::uint64_t>(k));
    const std::uint64_t codeAt = match.extraAt - match.codeLength;
    for (const CodeFlips::Flip& flip : m_distanceFlips.Of(match.distanceCode)) {
        if (m_found)
            return;
        Distance(match, deflate::kDistanceBase[flip.other] + extra, codeAt + flip.bit);
    }
}

// Each of a match's bytes gets the effects of all 16 changes of its low and of its high four bits, shared by the
// match's candidate distances. Copies inside the match itself are left out: a new distance makes them anew.
void InStepFlipSearch::Walk::PrepareEffects(const TracedMatch& match) {
    m_effects.resize(static_cast<std::size_t>(match.length) * 32);
    const std::uint64_t p = match.position;
    for (std::uint32_t i = 0; i < match.length; ++i) {
        std::uint32_t sum = m_sums[(p + i) & m_mask];
        if (i + match.distance < match.length)
            sum ^= m_sums[(p + i + match.distance) & m_mask];
        std::array<std::uint32_t, 8> byBit{};
        byBit[7] = sum;
        for (int b = 7; b-- > 0;)
            byBit[static_cast<std::size_t>(b)] = ShiftBit(byBit[static_cast<std::size_t>(b + 1)]);
        std::uint32_t* low = &m_effects[static_cast<std::size_t>(i) * 32];
        std::uint32_t* high = low + 16;
        low[0] = high[0] = 0;
        for (unsigned n = 1; n < 16; ++n) {
            const auto bit = static_cast<std::size_t>(std::countr_zero(n));
            low[n] = low[n & (n - 1)] ^ byBit[bit];
            high[n] = high[n & (n - 1)] ^ byBit[bit + 4];
        }
    }
}

// The match then copies other bytes, themselves known, or its own new bytes when the new distance is shorter
// than the match.
void InStepFlipSearch::Walk::Distance(const TracedMatch& match, std::uint32_t newDistance, std::uint64_t bit) {
    const std::vector<std::uint8_t>& out = m_trace.Output();
    const std::uint64_t p = match.position;
    if (newDistance > p)
        return;
    m_copy.resize(match.length);
    std::uint32_t effect = 0;
    for (std::uint32_t i = 0; i < match.length; ++i) {
        const std::uint64_t from = p - newDistance + i;
        const std::uint8_t now = from < p ? out[from] : m_copy[from - p];
        m_copy[i] = now;
        const unsigned delta = now ^ out[p + i];
        const std::uint32_t* effects = &m_effects[static_cast<std::size_t>(i) * 32];
        effect ^= effects[delta & 15] ^ effects[16 + (delta >> 4)];
    }
    if (effect == m_syndrome)
        Confirm(At(bit));
}

void InStepFlipSearch::Walk::Confirm(BitPosition bit) {
    ++m_confirmations;
    std::vector<std::uint8_t> flipped(m_data.begin(), m_data.end());
    flipped[static_cast<std::size_t>(bit.byte)] ^= static_cast<std::uint8_t>(1u << bit.bit);
    if (DecodeCheck::Verifies(flipped, m_method, m_crc, m_trace.Output().size()))
        m_found = bit;
}

InStepFlipSearch::InStepFlipSearch(SearchBudget& budget, std::uint16_t method) : m_budget(budget), m_method(method) {}

std::optional<BitPosition> InStepFlipSearch::Find(std::span<const std::uint8_t> data, std::uint32_t crc,
                                                  std::uint64_t size) {
    if (size == 0 || size > kMaxOutput || (m_method != kMethodDeflate && m_method != kMethodDeflate64))
        return std::nullopt;
    const std::optional<MatchTrace> trace = MatchTrace::Build(data, m_method == kMethodDeflate64, size, kMaxMatches);
    if (!trace || trace->Output().size() != size || trace->Consumed() != data.size() || !m_budget.Spend())
        return std::nullopt;
    Crc32 computed;
    computed.Update(trace->Output());
    if (computed.Value() == crc)
        return std::nullopt;
    Walk walk(*trace, data, m_method, crc, computed.Value() ^ crc);
    return walk.Run(m_budget);
}

} // namespace zr::recover
