// Decodes a deflate or Deflate64 stream held in memory one unit at a time (a block's header with a stored block's
// data, a literal, a match, a block's end), and can start at any unit's place: at a block's header, or inside a
// block with that block's codes, with the output before that place read from elsewhere. A correction search
// starts it just before a flipped bit and sees each unit's place, to tell when decoding is back in step; the
// salvage starts it at any bit past damage, with the output before it unknown.
#pragma once

#include "recover/decode/deflate/DeflateBitReader.h"
#include "recover/decode/deflate/DeflateCodeLengths.h"
#include "recover/decode/deflate/HuffmanTable.h"

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace zr::recover {

// A block's codes, as its header gives them.
struct DeflateBlockCodes {
    HuffmanTable literal;
    HuffmanTable distance;
    DeflateCodeLengths::Lengths lengths{};
    bool final = false;
};

class StepInflater {
public:
    enum class Unit { Header, Literal, Match, BlockEnd, StreamEnd, Failed };
    enum class Failure { None, Code, Distance, Input, Output };

    // maxOutput: the output, history included, past which decoding fails.
    StepInflater(std::span<const std::uint8_t> in, bool deflate64, std::uint64_t maxOutput)
        : m_in(in), m_deflate64(deflate64), m_maxOutput(maxOutput) {}

    // Past a match that reaches before the output's start, decoding goes on with zeros for the bytes it lacks
    // (FarReach() says how far it reached); without this, decoding fails there.
    void GoPastFarMatches() { m_pastFar = true; }
    std::uint64_t FarReach() const { return m_farReach; }
    // Refuses a dynamic header that lists more codes than deflate has, or whose codes leave any code unused (but
    // for a lone distance code, or none): a block found by trying bit positions is then unlikely to be a false
    // start.
    void StrictHeaders() { m_strict = true; }
    // The history's bytes are stand-ins for unknown ones: Known() tells, for each byte written, whether it was
    // decoded (1) or copied, directly or not, from the history (0).
    void HistoryUnknown() { m_markUnknown = true; }
    // Only counts the output, for a caller that needs to know whether and how far the stream decodes: Written()
    // stays empty.
    void CountOnly() { m_countOnly = true; }

    // Starts at bit, after the output history; at a block's header when codes is null, else inside that block.
    void Start(std::uint64_t bit, std::span<const std::uint8_t> history, const DeflateBlockCodes* codes);
    Unit Next();

    std::uint64_t Bit() const { return m_bits.Position(); }
    std::uint64_t Out() const { return m_base + m_written.size(); }
    // The output since Start, but for what Drain dropped; with HistoryUnknown, whether each of its bytes is known.
    const std::vector<std::uint8_t>& Written() const { return m_written; }
    const std::vector<std::uint8_t>& Known() const { return m_known; }
    // The output since Start, handed over: for a caller that keeps it once decoding is done.
    std::vector<std::uint8_t> TakeWritten() { return std::move(m_written); }
    // Drops all but the last keep bytes written, which must hold the window matches reach back: the output need not
    // be held whole.
    void Drain(std::size_t keep);
    // The codes in use: null at a block's header.
    const DeflateBlockCodes* Codes() const { return m_codes; }
    // Whether the codes in use are those given to Start (not ones read since).
    bool GivenCodes() const { return m_codes != nullptr && m_codes == m_given; }
    // The last match's distance; and for a failed decoding, why, and the output place where it failed.
    std::uint32_t Distance() const { return m_distance; }
    // The last match's distance code, and the bit where that code starts (its extra bits follow it).
    int DistanceCode() const { return m_distanceCode; }
    std::uint64_t DistanceCodeAt() const { return m_distanceCodeAt; }
    Failure Why() const { return m_failure; }
    // Whether the last header read was a stored block's; and the byte where that block's data starts.
    bool Stored() const { return m_stored; }
    std::uint64_t StoredAt() const { return m_storedAt; }

private:
    Unit Header();
    Unit ReadStored();
    const DeflateBlockCodes& FixedCodes(bool final);
    Unit Fail(Failure why);
    std::uint8_t At(std::uint64_t position) const;
    std::uint8_t KnownAt(std::uint64_t position) const;

    std::span<const std::uint8_t> m_in;
    bool m_deflate64;
    std::uint64_t m_maxOutput;
    DeflateBitReader m_bits{{}};
    std::span<const std::uint8_t> m_history;
    std::vector<std::uint8_t> m_written;
    std::uint64_t m_base = 0; // the output place of m_written's first byte
    std::vector<std::uint8_t> m_known;
    const DeflateBlockCodes* m_given = nullptr;
    const DeflateBlockCodes* m_codes = nullptr;
    DeflateBlockCodes m_read;  // codes read by this decoder
    DeflateBlockCodes m_fixed; // deflate's fixed codes, once a fixed header was read
    bool m_fixedBuilt = false;
    bool m_ended = false; // the final block ended
    std::uint32_t m_distance = 0;
    int m_distanceCode = 0;
    std::uint64_t m_distanceCodeAt = 0;
    bool m_pastFar = false;
    bool m_strict = false;
    bool m_markUnknown = false;
    bool m_countOnly = false;
    std::uint64_t m_farReach = 0; // of the last match that reached before the start: how many bytes before it
    bool m_stored = false;
    std::uint64_t m_storedAt = 0;
    Failure m_failure = Failure::None;
};

} // namespace zr::recover
