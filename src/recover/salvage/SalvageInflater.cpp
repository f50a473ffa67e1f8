// Block by block over a buffer held whole; speed matters less here than strict checks.
#include "recover/salvage/SalvageInflater.h"
#include "recover/decode/deflate/DeflateTables.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace zr::recover {

namespace {

using deflate::kCodeLengthOrder;
using deflate::kDistanceBase;
using deflate::kDistanceExtra;
using deflate::kLengthBase;
using deflate::kLengthExtra;

// The history is a 32768-byte ring, so a position masked with this gives its slot.
constexpr std::size_t kHistoryMask = 32767;

// Complete: the lengths fill the code space. Lone: a single code of length 1. Empty: no codes.
// Other: anything else, including over-full sets.
enum class Fullness { Complete, Lone, Empty, Other };

// Whether the code lengths fill the code space exactly, hold one lone one-bit code, or nothing at all.
Fullness Fill(std::span<const std::uint8_t> lengths) {
    std::uint32_t space = 0;
    int codes = 0;
    for (const std::uint8_t length : lengths) {
        if (length == 0)
            continue;
        ++codes;
        // A code of length L takes 2^(kMaxBits-L) of the 2^kMaxBits space. Two codes of length 1
        // therefore fill it exactly.
        space += 1u << (HuffmanTable::kMaxBits - length);
    }
    if (codes == 0)
        return Fullness::Empty;
    if (space == 1u << HuffmanTable::kMaxBits)
        return Fullness::Complete;
    // One code of length 1 fills exactly half, which deflate allows for a distance code. Any other
    // partial or over-full set is Other.
    return codes == 1 && space == 1u << (HuffmanTable::kMaxBits - 1) ? Fullness::Lone : Fullness::Other;
}

} // namespace

SalvageInflater::SalvageInflater(std::span<const std::uint8_t> data)
    : m_data(data), m_totalBits(static_cast<std::uint64_t>(data.size()) * 8) {
    // The fixed tables never change, so each fixed block reuses them.
    BuildFixedTables();
}

void SalvageInflater::Restart(std::uint64_t bit, Output* output) {
    m_bit = std::min(bit, m_totalBits);
    m_symbols = 0;
    m_final = false;
    m_refused = false;
    m_output = output;
    m_produced = 0;
    m_pending = 0;
    if (output != nullptr) {
        // The history is allocated only when output is wanted, and once; later restarts refill it.
        if (!m_history)
            m_history = std::make_unique<History>();
        // Every slot starts unknown, so a copy that reaches before the restart point yields
        // kUnknownByte with known 0.
        m_history->bytes.fill(kUnknownByte);
        m_history->known.fill(0);
    }
}

std::uint64_t SalvageInflater::Peek() const {
    const std::size_t byte = static_cast<std::size_t>(m_bit / 8);
    std::uint64_t value = 0;
    if (byte + 8 <= m_data.size()) {
        // Eight bytes are loaded and ordered so the stream's first bit is lowest. Shifting by the
        // bit offset in the byte (5 for bit 13) drops bits already used and leaves at least 57
        // valid bits.
        std::memcpy(&value, m_data.data() + byte, 8);
        if constexpr (std::endian::native == std::endian::big)
            value = __builtin_bswap64(value);
        return value >> (m_bit % 8);
    }
    // Near the end only the remaining bytes are copied, none once past it, and the high bits stay
    // zero.
    const std::size_t count = std::min<std::size_t>(8, m_data.size() - std::min(byte, m_data.size()));
    for (std::size_t i = 0; i < count; ++i)
        value |= std::uint64_t{m_data[byte + i]} << (8 * i);
    return value >> (m_bit % 8);
}

std::uint32_t SalvageInflater::Take(int bits) {
    // Past the end this reads zeros, so callers check Available() first.
    const auto value = static_cast<std::uint32_t>(Peek() & ((std::uint64_t{1} << bits) - 1));
    m_bit += static_cast<std::uint64_t>(bits);
    return value;
}

int SalvageInflater::Symbol(const HuffmanTable& table) {
    // The count is capped at 56, which always fits in the 57 bits Peek() provides.
    const int available = static_cast<int>(std::min<std::uint64_t>(m_totalBits - m_bit, 56));
    const HuffmanTable::Match match = table.Decode(Peek(), available);
    // A code longer than the bits left is checked before a missing code, so a code cut short by
    // the buffer's end reports InputEnd, not Corrupt.
    if (match.length > available)
        return -2;
    if (match.symbol < 0)
        return -1;
    m_bit += static_cast<std::uint64_t>(match.length);
    return match.symbol;
}

SalvageInflater::Result SalvageInflater::Block() {
    if (m_refused)
        return Result::Refused;
    // Header failures rewind to this position.
    const std::uint64_t start = m_bit;
    if (!Available(3))
        return Result::InputEnd;
    m_final = Take(1) != 0;
    const std::uint32_t type = Take(2);
    // A header that fails is reported where the block begins; a symbol that fails, where it begins.
    Result result = Result::Corrupt;
    m_kind = type == 0 ? Kind::Stored : type == 1 ? Kind::Fixed : Kind::Dynamic;
    if (type == 0) {
        result = Stored(start);
    } else if (type == 1) {
        m_literals = &m_fixedLiterals;
        m_distances = &m_fixedDistances;
        result = Codes();
    } else if (type == 2) {
        // BlockEnd from DynamicTables means the tables were built; an InputEnd passes through as
        // it is.
        result = DynamicTables();
        if (result == Result::BlockEnd)
            result = Codes();
        else if (result == Result::Corrupt)
            m_bit = start;
    } else {
        // Block type 3 is left Corrupt at the block's start.
        m_bit = start;
    }
    // The partial piece goes out at each block end, so the output holds the whole block before
    // Block() returns.
    if (result == Result::BlockEnd && !Flush())
        return Result::Refused;
    if (result == Result::BlockEnd && m_final)
        return Result::StreamEnd;
    return result;
}

SalvageInflater::Result SalvageInflater::Stored(std::uint64_t start) {
    // Rounds up to a byte boundary: bit 19 becomes 24.
    m_bit = (m_bit + 7) / 8 * 8;
    if (!Available(32))
        return Result::InputEnd;
    const std::uint32_t length = Take(16);
    // NLEN must be LEN's one's complement: LEN 0x0005 needs 0xFFFA.
    if (Take(16) != (~length & 0xFFFF)) {
        m_bit = start;
        return Result::Corrupt;
    }
    if (!Available(static_cast<int>(length) * 8))
        return Result::InputEnd;
    const std::size_t byte = static_cast<std::size_t>(m_bit / 8);
    if (m_output != nullptr)
        for (std::uint32_t i = 0; i < length && !m_refused; ++i)
            Put(m_data[byte + i], 1);
    m_bit += std::uint64_t{length} * 8;
    m_symbols += length;
    return m_refused ? Result::Refused : Result::BlockEnd;
}

void SalvageInflater::BuildFixedTables() {
    std::array<std::uint8_t, 288> lengths{};
    // These are deflate's fixed lengths: symbols 0 to 143 get 8 bits, 144 to 255 get 9, 256 to 279
    // get 7, and 280 to 287 get 8.
    std::fill(lengths.begin(), lengths.begin() + 144, 8);
    std::fill(lengths.begin() + 144, lengths.begin() + 256, 9);
    std::fill(lengths.begin() + 256, lengths.begin() + 280, 7);
    std::fill(lengths.begin() + 280, lengths.end(), 8);
    m_fixedLiterals.Build(lengths);
    std::array<std::uint8_t, 32> distances{}; // codes 30 and 31 exist but are never valid
    // All 32 distance codes get 5 bits; Codes() rejects 30 and 31 when they decode.
    distances.fill(5);
    m_fixedDistances.Build(distances);
}

SalvageInflater::Result SalvageInflater::DynamicTables() {
    if (!Available(14))
        return Result::InputEnd;
    // HLIT, HDIST and HCLEN take 5 + 5 + 4 = 14 bits.
    const int literals = static_cast<int>(Take(5)) + 257;
    const int distances = static_cast<int>(Take(5)) + 1;
    const int codeLengths = static_cast<int>(Take(4)) + 4;
    if (literals > 286 || distances > 30)
        return Result::Corrupt;
    if (!Available(3 * codeLengths))
        return Result::InputEnd;
    std::array<std::uint8_t, 19> codeLengthLengths{};
    // The lengths arrive in the permuted order; codes not listed keep length 0.
    for (int i = 0; i < codeLengths; ++i)
        codeLengthLengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(Take(3));
    HuffmanTable codeLengthCode;
    // A code-length code that is not complete is refused outright, so a false start is unlikely to
    // pass.
    if (Fill(codeLengthLengths) != Fullness::Complete || !codeLengthCode.Build(codeLengthLengths))
        return Result::Corrupt;
    std::array<std::uint8_t, 286 + 30> lengths{};
    const int total = literals + distances;
    for (int index = 0; index < total;) {
        const int symbol = Symbol(codeLengthCode);
        if (symbol == -2)
            return Result::InputEnd;
        if (symbol < 16) {
            lengths[static_cast<std::size_t>(index++)] = static_cast<std::uint8_t>(symbol);
            continue;
        }
        // Symbol 16 repeats the previous length 3 to 6 times (2 extra bits), 17 gives 3 to 10
        // zeros (3 bits), and 18 gives 11 to 138 zeros (7 bits). Example: symbol 18 with extra
        // bits 127 gives 138 zeros.
        const int extra = symbol == 16 ? 2 : symbol == 17 ? 3 : 7;
        if (!Available(extra))
            return Result::InputEnd;
        const int repeat = static_cast<int>(Take(extra)) + (symbol == 18 ? 11 : 3);
        // A repeat may cross from literal to distance lengths, but not past their total; a 16
        // needs a previous length.
        if ((symbol == 16 && index == 0) || index + repeat > total)
            return Result::Corrupt;
        const std::uint8_t value = symbol == 16 ? lengths[static_cast<std::size_t>(index - 1)] : 0;
        std::fill_n(lengths.begin() + index, repeat, value);
        index += repeat;
    }
    const std::span<const std::uint8_t> literalLengths(lengths.data(), static_cast<std::size_t>(literals));
    const std::span<const std::uint8_t> distanceLengths(lengths.data() + literals, static_cast<std::size_t>(distances));
    // The end-of-block code must exist and the literal code must be complete. The distance code
    // may be complete, lone, or empty.
    if (lengths[256] == 0 || Fill(literalLengths) != Fullness::Complete || Fill(distanceLengths) == Fullness::Other)
        return Result::Corrupt;
    if (!m_dynamicLiterals.Build(literalLengths) || !m_dynamicDistances.Build(distanceLengths))
        return Result::Corrupt;
    m_literals = &m_dynamicLiterals;
    m_distances = &m_dynamicDistances;
    return Result::BlockEnd;
}

SalvageInflater::Result SalvageInflater::Codes() {
    while (true) {
        // A failing literal, length or distance is reported from where its literal/length symbol
        // began.
        const std::uint64_t at = m_bit;
        const int symbol = Symbol(*m_literals);
        if (symbol == -2)
            return Result::InputEnd;
        // Symbols 286 and 287 exist in the fixed code but are never valid.
        if (symbol < 0 || symbol > 285) {
            m_bit = at;
            return Result::Corrupt;
        }
        if (symbol == 256)
            return Result::BlockEnd;
        ++m_symbols;
        if (symbol < 256) {
            if (m_output != nullptr)
                Put(static_cast<std::uint8_t>(symbol), 1);
        } else {
            // Length symbols start at 257, so symbol 257 is index 0 in the length tables.
            const int code = symbol - 257;
            if (!Available(kLengthExtra[code]))
                return Result::InputEnd;
            const std::uint32_t length = kLengthBase[code] + Take(kLengthExtra[code]);
            const int distanceCode = Symbol(*m_distances);
            if (distanceCode == -2)
                return Result::InputEnd;
            if (distanceCode < 0 || distanceCode > 29) {
                m_bit = at;
                return Result::Corrupt;
            }
            if (!Available(kDistanceExtra[distanceCode]))
                return Result::InputEnd;
            const std::uint32_t distance = kDistanceBase[distanceCode] + Take(kDistanceExtra[distanceCode]);
            if (m_output != nullptr) {
                // A copy from before the start of this run reads the history's unknown bytes.
                for (std::uint32_t i = 0; i < length; ++i) {
                    // When distance exceeds m_produced, the subtraction wraps and the mask lands
                    // on a slot still unknown since the restart. Copying byte by byte lets an
                    // overlapping copy (distance 1, length 4) repeat a just-written byte.
                    const std::size_t from = static_cast<std::size_t>(m_produced - distance) & kHistoryMask;
                    Put(m_history->bytes[from], m_history->known[from]);
                }
            }
        }
        // Put sets m_refused when the output refuses a full piece.
        if (m_refused)
            return Result::Refused;
    }
}

void SalvageInflater::Put(std::uint8_t byte, std::uint8_t known) {
    History& history = *m_history;
    const std::size_t at = static_cast<std::size_t>(m_produced) & kHistoryMask;
    history.bytes[at] = byte;
    history.known[at] = known;
    ++m_produced;
    // Each byte goes to the ring and to the current piece, which is handed out as soon as it holds
    // kPiece bytes.
    history.pieceBytes[m_pending] = byte;
    history.pieceKnown[m_pending] = known;
    if (++m_pending == kPiece && !Flush())
        m_refused = true;
}

bool SalvageInflater::Flush() {
    if (m_output == nullptr || m_pending == 0)
        return true;
    const std::size_t n = m_pending;
    // The count is cleared before Take, so the piece buffer refills whether or not Take accepts.
    m_pending = 0;
    return m_output->Take({m_history->pieceBytes.data(), n}, {m_history->pieceKnown.data(), n});
}

} // namespace zr::recover
