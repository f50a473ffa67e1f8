// Plain code but for one kept table: a search runs it for a few units per trial, from many places.
#include "recover/decode/deflate/StepInflater.h"

#include "recover/decode/deflate/DeflateCodeLengths.h"
#include "recover/decode/deflate/DeflateTables.h"

namespace zr::recover {

// Resets everything one run needs but keeps the options and the fixed tables. m_base starts at the
// history's size, so Out() counts the history as output already made.
void StepInflater::Start(std::uint64_t bit, std::span<const std::uint8_t> history, const DeflateBlockCodes* codes) {
    m_bits = DeflateBitReader(m_in, bit);
    m_history = history;
    m_written.clear();
    m_known.clear();
    m_base = history.size();
    m_given = codes;
    m_codes = codes;
    m_ended = false;
    m_failure = Failure::None;
}

// Places below the history's size read the history. Later places read m_written, shifted by
// m_base, which grows when Drain drops bytes.
std::uint8_t StepInflater::At(std::uint64_t position) const {
    return position < m_history.size() ? m_history[position] : m_written[position - m_base];
}

// History bytes count as unknown (0).
std::uint8_t StepInflater::KnownAt(std::uint64_t position) const {
    return position < m_history.size() ? 0 : m_known[position - m_base];
}

// Drops the oldest bytes and moves m_base by as many, so Out() stays the same. With 100 bytes
// written and keep 40, 60 are dropped and m_base grows by 60.
void StepInflater::Drain(std::size_t keep) {
    if (m_written.size() <= keep)
        return;
    const auto drop = static_cast<std::ptrdiff_t>(m_written.size() - keep);
    m_written.erase(m_written.begin(), m_written.begin() + drop);
    if (m_markUnknown)
        m_known.erase(m_known.begin(), m_known.begin() + drop);
    m_base += static_cast<std::uint64_t>(drop);
}

StepInflater::Unit StepInflater::Fail(Failure why) {
    m_failure = why;
    return Unit::Failed;
}

StepInflater::Unit StepInflater::Next() {
    // A failure or the stream's end holds for every later call until Start.
    if (m_failure != Failure::None)
        return Unit::Failed;
    if (m_ended)
        return Unit::StreamEnd;
    if (m_codes == nullptr)
        return Header();
    // The lookup is told that all 64 peeked bits are real. Running past the input is caught by
    // Over() after Skip.
    const HuffmanTable::Match symbol = m_codes->literal.Decode(m_bits.Peek(), 64);
    m_bits.Skip(symbol.length);
    // Symbols 286 and 287 have fixed codes but stand for nothing, so they fail like a missing
    // code.
    if (symbol.symbol < 0 || symbol.symbol > 285 || m_bits.Over())
        return Fail(m_bits.Over() ? Failure::Input : Failure::Code);
    if (symbol.symbol < 256) {
        if (Out() >= m_maxOutput)
            return Fail(Failure::Output);
        // Counting moves m_base instead of writing a byte, so Out() still advances.
        if (m_countOnly) {
            ++m_base;
            return Unit::Literal;
        }
        m_written.push_back(static_cast<std::uint8_t>(symbol.symbol));
        if (m_markUnknown)
            m_known.push_back(1);
        return Unit::Literal;
    }
    if (symbol.symbol == 256) {
        // A null m_codes makes the next call read a header.
        m_ended = m_codes->final;
        m_codes = nullptr;
        return m_ended ? Unit::StreamEnd : Unit::BlockEnd;
    }
    const int lengthCode = symbol.symbol - 257;
    // In Deflate64, length code 28 (symbol 285) takes 16 extra bits on a base of 3, so extra bits
    // of 100 give length 103. Other codes use the tables.
    const std::uint32_t length = m_deflate64 && lengthCode == 28 ? 3 + m_bits.Take(16)
                                                                 : deflate::kLengthBase[lengthCode] +
                                                                       m_bits.Take(deflate::kLengthExtra[lengthCode]);
    // Kept for callers that locate the distance code's bits, as MatchTrace does.
    m_distanceCodeAt = m_bits.Position();
    const HuffmanTable::Match distance = m_codes->distance.Decode(m_bits.Peek(), 64);
    m_bits.Skip(distance.length);
    // Distance codes 30 and 31 exist only in Deflate64.
    if (distance.symbol < 0 || distance.symbol >= (m_deflate64 ? 32 : 30))
        return Fail(m_bits.Over() ? Failure::Input : Failure::Code);
    m_distanceCode = distance.symbol;
    m_distance = deflate::kDistanceBase[distance.symbol] + m_bits.Take(deflate::kDistanceExtra[distance.symbol]);
    if (m_bits.Over())
        return Fail(Failure::Input);
    if (m_distance > Out() && !m_pastFar)
        return Fail(Failure::Distance);
    if (Out() + length > m_maxOutput)
        return Fail(Failure::Output);
    if (m_countOnly) {
        if (m_distance > Out())
            m_farReach = m_distance - Out();
        m_base += length;
        return Unit::Match;
    }
    // For a match reaching before the output's start, the first m_farReach bytes become unknown
    // zeros and the rest are copied. With Out() 5 and distance 8, farReach is 3. Bytes 0..2 are
    // zero, and byte 3 copies place 8-8=0, because Out() grows as bytes are pushed.
    if (m_distance > Out()) {
        m_farReach = m_distance - Out();
        for (std::uint32_t i = 0; i < length; ++i) {
            if (m_markUnknown)
                m_known.push_back(i < m_farReach ? 0 : KnownAt(Out() - m_distance));
            m_written.push_back(i < m_farReach ? 0 : At(Out() - m_distance));
        }
        return Unit::Match;
    }
    // Copies byte by byte because a match may overlap its own output: distance 1 with length 4
    // repeats the last byte four times, each read after the previous push.
    const std::uint64_t from = Out() - m_distance;
    if (m_markUnknown)
        for (std::uint32_t i = 0; i < length; ++i)
            m_known.push_back(KnownAt(from + i));
    for (std::uint32_t i = 0; i < length; ++i)
        m_written.push_back(At(from + i));
    return Unit::Match;
}

StepInflater::Unit StepInflater::Header() {
    // A header is one final bit followed by two type bits.
    const bool final = m_bits.Take(1) != 0;
    const std::uint32_t type = m_bits.Take(2);
    m_stored = type == 0;
    if (m_stored) {
        m_read.final = final;
        return ReadStored();
    }
    if (type == 1) {
        if (m_bits.Over())
            return Fail(Failure::Input);
        m_codes = &FixedCodes(final);
        return Unit::Header;
    }
    int literals = 0;
    DeflateCodeLengths::Lengths& lengths = m_read.lengths;
    // Type 3 has no meaning and fails as a bad code.
    if (type != 2 || !DeflateCodeLengths::ReadDynamic(m_bits, lengths, literals, m_strict))
        return Fail(m_bits.Over() ? Failure::Input : Failure::Code);
    if (m_bits.Over())
        return Fail(Failure::Input);
    // The literal table gets only as many lengths as the header listed. The distance table always
    // gets all 32 entries from kDistances.
    if (!m_read.literal.Build({lengths.data(), static_cast<std::size_t>(literals)}) ||
        !m_read.distance.Build({lengths.data() + DeflateCodeLengths::kDistances, 32}))
        return Fail(Failure::Code);
    m_read.final = final;
    m_codes = &m_read;
    return Unit::Header;
}

// A search meets many fixed headers: their codes are built once, when the first is read.
const DeflateBlockCodes& StepInflater::FixedCodes(bool final) {
    if (!m_fixedBuilt) {
        DeflateCodeLengths::Fixed(m_fixed.lengths);
        m_fixed.literal.Build({m_fixed.lengths.data(), 288});
        m_fixed.distance.Build({m_fixed.lengths.data() + DeflateCodeLengths::kDistances, 32});
        m_fixedBuilt = true;
    }
    // The tables stay built, but final differs from header to header, so it is set each time.
    m_fixed.final = final;
    return m_fixed;
}

// A stored block is one unit: its header, its length and the bytes it holds.
StepInflater::Unit StepInflater::ReadStored() {
    // A stored block's length fields start on a byte boundary; the rest of the header byte is
    // skipped.
    m_bits.AlignToByte();
    const std::uint32_t length = m_bits.Take(16);
    const std::uint32_t complement = m_bits.Take(16);
    m_storedAt = m_bits.Position() / 8;
    if (m_bits.Over())
        return Fail(Failure::Input);
    // LEN must be the ones' complement of NLEN: a length of 5 pairs with 0xFFFA.
    if (length != (~complement & 0xFFFF))
        return Fail(Failure::Code);
    if (m_storedAt + length > m_in.size())
        return Fail(Failure::Input);
    if (Out() + length > m_maxOutput)
        return Fail(Failure::Output);
    if (m_countOnly) {
        m_base += length;
    } else {
        m_written.insert(m_written.end(), m_in.begin() + static_cast<std::ptrdiff_t>(m_storedAt),
                         m_in.begin() + static_cast<std::ptrdiff_t>(m_storedAt + length));
        if (m_markUnknown)
            m_known.insert(m_known.end(), length, 1);
    }
    m_bits.SkipBytes(length);
    m_ended = m_read.final;
    // A stored block ends itself. m_codes stays null, so the next call reads the next header.
    return m_ended ? Unit::StreamEnd : Unit::Header;
}

} // namespace zr::recover
