// Deflate64 decoding as a resumable sequence of stages, so that any piece of input or output can end anywhere.
#include "recover/decode/deflate/Deflate64Decoder.h"
#include "recover/decode/deflate/DeflateCodeLengths.h"
#include "recover/decode/deflate/DeflateTables.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace zr::recover {

namespace {

using deflate::kCodeLengthOrder;
using deflate::kDistanceBase;
using deflate::kDistanceExtra;
// Code 285 maps to index 28, which here has base 3 and 16 extra bits, so lengths run from 3 to
// 65538.
constexpr const auto& kLengthBase = deflate::kLength64Base;
constexpr const auto& kLengthExtra = deflate::kLength64Extra;

// Distance code 31 reaches 49153 + 16383 = 65536, so this much history must stay behind m_pos
// after a slide.
constexpr std::size_t kHistory = 64 * 1024;
constexpr std::size_t kWindow = kHistory + 128 * 1024; // history plus the stretch decoded between slides
// CopyWithin copies in 8-byte chunks, and n is clamped to kWindow - m_pos, so writes never pass
// kWindow + 7.
constexpr std::size_t kSlack = 8;                      // a match copy may write up to 7 bytes beyond its end
// Both are negative, so Symbol's results cannot be mistaken for a symbol number.
constexpr int kNeedInput = -2;
constexpr int kInvalid = -1;

constexpr int kLiteralSymbols = 288;
constexpr int kDistanceSymbols = 32;

// Mask(3) is 0b111, and Mask(0) is 0.
std::uint64_t Mask(int bits) {
    return (std::uint64_t{1} << bits) - 1;
}

// memcpy allows an unaligned load; the byte swap on big-endian hosts keeps the first input byte in
// the lowest bits, as deflate reads them.
std::uint64_t LoadLittleEndian64(const std::uint8_t* p) {
    std::uint64_t value = 0;
    std::memcpy(&value, p, sizeof value);
    if constexpr (std::endian::native == std::endian::big)
        value = __builtin_bswap64(value);
    return value;
}

// Copies a match of n bytes from distance bytes back, which may overlap what it writes.
void CopyWithin(std::uint8_t* to, std::size_t distance, std::size_t n) {
    // With distance 8 or more, each 8-byte chunk reads only bytes that are already final, so the
    // overlapping copy still repeats the pattern correctly.
    const std::uint8_t* from = to - distance;
    if (distance >= 8) {
        for (std::size_t i = 0; i < n; i += 8)
            std::memcpy(to + i, from + i, 8);
    } else if (distance == 1) {
        // Distance 1 repeats one byte n times.
        std::memset(to, *from, n);
    } else {
        // Byte by byte, each read can see a byte written earlier in this loop: with distance 2 and
        // "ab" behind, n = 5 gives "ababa".
        for (std::size_t i = 0; i < n; ++i)
            to[i] = from[i];
    }
}

} // namespace

// The vector zero-fills the window plus the slack that chunked match copies may overrun.
Deflate64Decoder::Deflate64Decoder() : m_window(kWindow + kSlack) {}

// The input pointers are valid only during this call; bits read ahead are carried over in m_bits,
// and undelivered output is carried over in the window.
DecodeStep Deflate64Decoder::Step(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, bool) {
    m_next = in.data();
    m_end = in.data() + in.size();
    std::size_t produced = 0;
    // The loop starts with Window so that the first pass flushes and then decodes; Decode returns
    // None only when the stream is done or corrupt.
    Stop stop = Stop::Window;
    while (true) {
        produced += Flush(out.subspan(produced));
        if (m_flushed < m_pos || stop != Stop::Window)
            break; // the output is full, or the input is spent, or the stream is over
        // Slide is reached only when everything has been flushed, because it resets m_flushed and
        // would otherwise drop pending bytes.
        if (m_pos == kWindow)
            Slide();
        stop = Decode();
    }
    std::size_t consumed = static_cast<std::size_t>(m_next - in.data());
    // Under Input, everything read so far is still needed, so nothing is returned.
    if (stop != Stop::Input) {
        // Hand back whole bytes read ahead, so that the stream's end is exact. Bits carried into this step are
        // always used before these, so the bytes given back are bytes of this step's input.
        const std::size_t unused = std::min(static_cast<std::size_t>(m_count / 8), consumed);
        // For example, m_count 21 with 10 bytes consumed returns 2 bytes: 8 are reported as
        // consumed and 5 bits stay buffered.
        consumed -= unused;
        m_count -= static_cast<int>(unused * 8);
        m_bits &= Mask(m_count);
    }
    DecodeStep step;
    step.consumed = consumed;
    step.produced = produced;
    // End and Corrupt are reported only once all output decoded before that point has been handed
    // out; until then the step keeps DecodeStep's default state.
    if (m_flushed == m_pos && m_stage == Stage::Done)
        step.state = DecodeState::End;
    else if (m_flushed == m_pos && m_stage == Stage::Corrupt)
        step.state = DecodeState::Corrupt;
    return step;
}

std::size_t Deflate64Decoder::Flush(std::span<std::uint8_t> out) {
    // Returns how many pending bytes fit in out, from zero up to m_pos - m_flushed.
    const std::size_t n = std::min(out.size(), m_pos - m_flushed);
    if (n > 0)
        std::memcpy(out.data(), m_window.data() + m_flushed, n);
    m_flushed += n;
    return n;
}

// Here m_pos is kWindow, so the last 64 KiB (bytes 131072 to 196607) move to the front. From then
// on m_pos is at least kHistory, so every legal distance fits.
void Deflate64Decoder::Slide() {
    std::memmove(m_window.data(), m_window.data() + m_pos - kHistory, kHistory);
    m_pos = m_flushed = kHistory;
}

// Each handler either advances m_stage and returns None, and the loop then runs the next stage, or
// it pauses with Input or Window, which goes back to Step.
Deflate64Decoder::Stop Deflate64Decoder::Decode() {
    while (true) {
        Stop stop = Stop::None;
        switch (m_stage) {
        case Stage::BlockHeader:
            stop = BlockHeader();
            break;
        case Stage::StoredLengths:
            stop = StoredLengths();
            break;
        case Stage::StoredCopy:
            stop = StoredCopy();
            break;
        case Stage::TableSizes:
            stop = TableSizes();
            break;
        case Stage::CodeLengthCodes:
        case Stage::CodeLengths:
            stop = CodeLengths();
            break;
        case Stage::Symbol:
        case Stage::LengthExtra:
        case Stage::Distance:
        case Stage::DistanceExtra:
        case Stage::Copy:
            stop = Codes();
            break;
        case Stage::Done:
        case Stage::Corrupt:
            return Stop::None;
        }
        if (stop != Stop::None)
            return stop;
    }
}

Deflate64Decoder::Stop Deflate64Decoder::BlockHeader() {
    // Three header bits: the final flag, then two bits of block type.
    if (!Fill(3))
        return Stop::Input;
    m_final = Take(1) != 0;
    switch (Take(2)) {
    case 0:
        // Refills add whole bytes, so m_count % 8 is what remains of the current byte. For
        // example, 13 bits left drops 5.
        Take(m_count % 8); // stored data starts on a byte boundary
        m_stage = Stage::StoredLengths;
        break;
    case 1:
        FixedTables();
        break;
    case 2:
        m_stage = Stage::TableSizes;
        break;
    // Type 3 is reserved.
    default:
        m_stage = Stage::Corrupt;
        break;
    }
    return Stop::None;
}

Deflate64Decoder::Stop Deflate64Decoder::StoredLengths() {
    // LEN and NLEN, 16 bits each; after alignment these are byte-aligned.
    if (!Fill(32))
        return Stop::Input;
    const std::uint32_t length = Take(16);
    const std::uint32_t complement = Take(16);
    m_storedLeft = length;
    // NLEN must be the one's complement: LEN 0x0005 needs NLEN 0xFFFA. LEN 0 is accepted and
    // copies nothing.
    m_stage = length == (~complement & 0xFFFF) ? Stage::StoredCopy : Stage::Corrupt;
    return Stop::None;
}

// The data may span several steps and window slides; m_storedLeft holds the remainder between
// calls.
Deflate64Decoder::Stop Deflate64Decoder::StoredCopy() {
    while (m_storedLeft > 0) {
        if (m_pos == kWindow)
            return Stop::Window;
        // After alignment and the 32-bit Take, m_count is a multiple of 8, so this drains whole
        // bytes before reading m_next.
        if (m_count >= 8) { // whole bytes read ahead into the bit buffer come first
            m_window[m_pos++] = static_cast<std::uint8_t>(Take(8));
            --m_storedLeft;
            continue;
        }
        if (m_next == m_end)
            return Stop::Input;
        // The bulk copy is limited by the bytes left in the block, the room in the window and the
        // input left in this step.
        const std::size_t n = std::min(
            {static_cast<std::size_t>(m_storedLeft), kWindow - m_pos, static_cast<std::size_t>(m_end - m_next)});
        std::memcpy(m_window.data() + m_pos, m_next, n);
        m_pos += n;
        m_next += n;
        m_storedLeft -= static_cast<std::uint32_t>(n);
    }
    // A non-final block is followed by another block header.
    m_stage = m_final ? Stage::Done : Stage::BlockHeader;
    return Stop::None;
}

// All 32 distance codes get lengths, including 30 and 31, which Deflate64 uses.
void Deflate64Decoder::FixedTables() {
    DeflateCodeLengths::Fixed(m_lengths);
    m_literals.Build({m_lengths.data(), kLiteralSymbols});
    m_distances.Build({m_lengths.data() + kLiteralSymbols, kDistanceSymbols});
    m_stage = Stage::Symbol;
}

Deflate64Decoder::Stop Deflate64Decoder::TableSizes() {
    // 14 bits: 5 for HLIT, 5 for HDIST, 4 for HCLEN.
    if (!Fill(14))
        return Stop::Input;
    // The ranges are 257 to 288 literal/length codes, 1 to 32 distance codes and 4 to 19
    // code-length codes.
    m_literalCount = static_cast<int>(Take(5)) + 257;
    m_distanceCount = static_cast<int>(Take(5)) + 1;
    m_codeLengthCount = static_cast<int>(Take(4)) + 4;
    m_index = 0;
    // Code-length codes the header does not list must read as length 0.
    m_lengths.fill(0);
    m_stage = Stage::CodeLengthCodes;
    return Stop::None;
}

// m_index survives a pause for input, so both loops resume at the entry they stopped on.
Deflate64Decoder::Stop Deflate64Decoder::CodeLengths() {
    if (m_stage == Stage::CodeLengthCodes) {
        for (; m_index < m_codeLengthCount; ++m_index) {
            if (!Fill(3))
                return Stop::Input;
            m_lengths[kCodeLengthOrder[m_index]] = static_cast<std::uint8_t>(Take(3));
        }
        // The code-length code has 19 symbols. The same array is then cleared and reused for the
        // literal and distance lengths.
        if (!m_codeLengthCode.Build({m_lengths.data(), 19})) {
            m_stage = Stage::Corrupt;
            return Stop::None;
        }
        m_lengths.fill(0);
        m_index = 0;
        m_stage = Stage::CodeLengths;
    }
    const int total = m_literalCount + m_distanceCount;
    while (m_index < total) {
        // A symbol and its repeat count are taken together, so that running short of input undoes neither.
        if (m_count < HuffmanTable::kMaxBits + 7)
            Refill();
        const HuffmanTable::Match match = m_codeLengthCode.Decode(m_bits, m_count);
        // Nothing has been taken yet, so returning here lets the next step retry the same symbol.
        if (match.length > m_count)
            return Stop::Input;
        if (match.symbol < 0) {
            m_stage = Stage::Corrupt;
            return Stop::None;
        }
        // Symbol 16 repeats the previous length 3 to 6 times, 17 writes 3 to 10 zeros, and 18
        // writes 11 to 138 zeros.
        const int extra = match.symbol == 16 ? 2 : match.symbol == 17 ? 3 : match.symbol == 18 ? 7 : 0;
        if (match.length + extra > m_count)
            return Stop::Input;
        Take(match.length);
        if (match.symbol < 16) {
            m_lengths[static_cast<std::size_t>(m_index++)] = static_cast<std::uint8_t>(match.symbol);
            continue;
        }
        // For example, symbol 18 with extra bits 0000101 (5) gives 16 zeros.
        const int repeat = static_cast<int>(Take(extra)) + (match.symbol == 18 ? 11 : 3);
        // Symbol 16 at index 0 has no previous length. A run past HLIT + HDIST entries does not
        // fit the header's counts.
        if ((match.symbol == 16 && m_index == 0) || m_index + repeat > total) {
            m_stage = Stage::Corrupt;
            return Stop::None;
        }
        const std::uint8_t value = match.symbol == 16 ? m_lengths[static_cast<std::size_t>(m_index - 1)] : 0;
        std::fill_n(m_lengths.begin() + m_index, repeat, value);
        m_index += repeat;
    }
    m_stage = DynamicTables();
    return Stop::None;
}

// m_literalCount is at least 257, so index 256 always lies in the literal part.
Deflate64Decoder::Stage Deflate64Decoder::DynamicTables() {
    // The literal lengths run straight on into the distance lengths; the end-of-block code must exist.
    const std::span<const std::uint8_t> lengths(m_lengths.data(), static_cast<std::size_t>(m_index));
    if (m_lengths[256] == 0)
        return Stage::Corrupt;
    // The distance lengths are the m_distanceCount entries that follow the literal ones.
    if (!m_literals.Build(lengths.first(static_cast<std::size_t>(m_literalCount))) ||
        !m_distances.Build(lengths.subspan(static_cast<std::size_t>(m_literalCount))))
        return Stage::Corrupt;
    return Stage::Symbol;
}

// The fallthroughs carry one symbol through its length, distance and copy in a single pass.
// m_stage records where to resume after a pause, so each case can also be entered directly.
Deflate64Decoder::Stop Deflate64Decoder::Codes() {
    while (true) {
        switch (m_stage) {
        case Stage::Symbol: {
            // FastCodes returns Input when too little input or window is left; the stages below
            // then decode one symbol at a time and can pause anywhere.
            if (const Stop stop = FastCodes(); stop != Stop::Input)
                return stop; // the block ended, the data is corrupt or the window is full
            // A literal needs one free window byte.
            if (m_pos == kWindow)
                return Stop::Window;
            const int symbol = Symbol(m_literals);
            if (symbol == kNeedInput)
                return Stop::Input;
            // Symbols 286 and 287 have codes in the fixed table but no length.
            if (symbol == kInvalid || symbol > 285) {
                m_stage = Stage::Corrupt;
                return Stop::None;
            }
            if (symbol < 256) {
                m_window[m_pos++] = static_cast<std::uint8_t>(symbol);
                break;
            }
            if (symbol == 256) {
                m_stage = m_final ? Stage::Done : Stage::BlockHeader;
                return Stop::None;
            }
            // The index 0 to 28 into the length tables stays in m_symbol while the extra bits may
            // still be missing.
            m_symbol = symbol - 257;
            m_stage = Stage::LengthExtra;
            [[fallthrough]];
        }
        case Stage::LengthExtra:
            // Fill(0) always succeeds, so codes without extra bits do not wait for input.
            if (!Fill(kLengthExtra[m_symbol]))
                return Stop::Input;
            m_length = kLengthBase[m_symbol] + Take(kLengthExtra[m_symbol]);
            m_stage = Stage::Distance;
            [[fallthrough]];
        case Stage::Distance: {
            const int symbol = Symbol(m_distances);
            if (symbol == kNeedInput)
                return Stop::Input;
            if (symbol == kInvalid) {
                m_stage = Stage::Corrupt;
                return Stop::None;
            }
            m_symbol = symbol;
            m_stage = Stage::DistanceExtra;
            [[fallthrough]];
        }
        case Stage::DistanceExtra:
            if (!Fill(kDistanceExtra[m_symbol]))
                return Stop::Input;
            // MatchDistance returns Copy when the distance reaches only bytes that were already
            // decoded.
            m_stage = MatchDistance(kDistanceBase[m_symbol] + Take(kDistanceExtra[m_symbol]));
            if (m_stage == Stage::Corrupt)
                return Stop::None;
            [[fallthrough]];
        case Stage::Copy:
            // If the window fills first, the rest of the match stays in m_length; Step slides the
            // window, and Decode re-enters at Copy.
            CopyMatch();
            if (m_length > 0)
                return Stop::Window;
            m_stage = Stage::Symbol;
            break;
        // Done and Corrupt end decoding.
        default:
            return Stop::None;
        }
    }
}

Deflate64Decoder::Stop Deflate64Decoder::FastCodes() {
    // With 16 bytes of input at hand, each refill loads 8 bytes at once and leaves at least 56 bits: enough for a
    // length code and its extra bits (31), and after the next refill for a distance code and its extra bits (29).
    // The state lives in locals here: stores through a byte pointer would make the compiler reload members.
    std::uint64_t bits = m_bits;
    int count = m_count;
    const std::uint8_t* next = m_next;
    std::uint8_t* const window = m_window.data();
    std::size_t pos = m_pos;
    // Each refill reads 8 bytes at next and advances at most 7, so two refills per loop stay
    // within the 16 bytes the loop requires.
    const auto refill = [&] {
        // The bits loaded beyond count are the next input bytes, so loading them again later ORs in the same bits.
        bits |= LoadLittleEndian64(next) << count;
        // For example, count 10 takes (63 - 10) >> 3 = 6 bytes and reaches 58 bits.
        const int bytes = (63 - count) >> 3;
        next += bytes;
        count += bytes * 8;
    };
    const auto take = [&](int n) {
        const auto value = static_cast<std::uint32_t>(bits & Mask(n));
        bits >>= n;
        count -= n;
        return value;
    };
    Stop stop = Stop::Input; // too little input or window left: the careful path goes on
    // The decoding state lives in locals until the loop ends and is written back below.
    while (m_end - next >= 16 && pos < kWindow) {
        refill();
        HuffmanTable::Match match = m_literals.Decode(bits, count);
        // With at least 56 bits buffered, a decoded code always fits, so no input check is needed;
        // only a missing or over-long symbol fails.
        if (match.symbol < 0 || match.symbol > 285) {
            m_stage = Stage::Corrupt;
            stop = Stop::None;
            break;
        }
        take(match.length);
        if (match.symbol < 256) {
            window[pos++] = static_cast<std::uint8_t>(match.symbol);
            continue;
        }
        if (match.symbol == 256) {
            m_stage = m_final ? Stage::Done : Stage::BlockHeader;
            stop = Stop::None;
            break;
        }
        const int code = match.symbol - 257;
        std::uint32_t length = kLengthBase[code] + take(kLengthExtra[code]);
        refill();
        match = m_distances.Decode(bits, count);
        if (match.symbol < 0) {
            m_stage = Stage::Corrupt;
            stop = Stop::None;
            break;
        }
        take(match.length);
        const std::uint32_t distance = kDistanceBase[match.symbol] + take(kDistanceExtra[match.symbol]);
        // Before the first slide, pos is the whole output so far; a distance beyond it points
        // before the stream.
        if (distance > pos) {
            m_stage = Stage::Corrupt;
            stop = Stop::None;
            break;
        }
        // The copy runs no further than the window end, so chunked writes land in the slack.
        const std::size_t n = std::min<std::size_t>(length, kWindow - pos);
        CopyWithin(window + pos, distance, n);
        pos += n;
        length -= static_cast<std::uint32_t>(n);
        if (length > 0) { // the window is full: the rest of the match waits for the next slide
            m_length = length;
            m_distance = distance;
            m_stage = Stage::Copy;
            stop = Stop::Window;
            break;
        }
    }
    m_count = count;
    // The bits above count belong to bytes not yet consumed. They are cleared because Refill's
    // byte-wise loop ORs new bytes in at m_count.
    m_bits = bits & Mask(count);
    m_next = next;
    m_pos = pos;
    return stop;
}

Deflate64Decoder::Stage Deflate64Decoder::MatchDistance(std::uint32_t distance) {
    // Before the first slide the window holds all output from its start; after it, the full 64 KiB.
    if (distance > m_pos)
        return Stage::Corrupt;
    m_distance = distance;
    return Stage::Copy;
}

// This copies up to the window end; any remaining length waits in m_length for the next slide.
void Deflate64Decoder::CopyMatch() {
    const std::size_t n = std::min(static_cast<std::size_t>(m_length), kWindow - m_pos);
    CopyWithin(m_window.data() + m_pos, m_distance, n);
    m_pos += n;
    m_length -= static_cast<std::uint32_t>(n);
}

void Deflate64Decoder::Refill() {
    // The fast path loads 8 bytes and advances only over whole bytes that fit under 64 bits. The
    // mask drops the loaded bits of bytes that were not advanced over.
    if (m_end - m_next >= 8) {
        m_bits |= LoadLittleEndian64(m_next) << m_count;
        const int bytes = (63 - m_count) >> 3;
        m_next += bytes;
        m_count += bytes * 8;
        m_bits &= Mask(m_count);
        return;
    }
    // Near the input end, bytes are added one at a time, leaving at most 64 bits and possibly
    // fewer than a caller needs. Callers check m_count afterwards.
    while (m_count <= 56 && m_next < m_end) {
        m_bits |= std::uint64_t{*m_next++} << m_count;
        m_count += 8;
    }
}

// This refills only when short, and reports whether bits bits are now buffered.
bool Deflate64Decoder::Fill(int bits) {
    if (m_count < bits)
        Refill();
    return m_count >= bits;
}

// It has no bounds check; callers call Fill first or have checked m_count.
std::uint32_t Deflate64Decoder::Take(int bits) {
    const auto value = static_cast<std::uint32_t>(m_bits & Mask(bits));
    m_bits >>= bits;
    m_count -= bits;
    return value;
}

int Deflate64Decoder::Symbol(const HuffmanTable& table) {
    // Decode may report a code longer than the bits held. Nothing is taken then, so the symbol is
    // decoded again once more input arrives.
    if (m_count < HuffmanTable::kMaxBits)
        Refill();
    const HuffmanTable::Match match = table.Decode(m_bits, m_count);
    if (match.length > m_count)
        return kNeedInput;
    if (match.symbol < 0)
        return kInvalid;
    Take(match.length);
    return match.symbol;
}

} // namespace zr::recover
