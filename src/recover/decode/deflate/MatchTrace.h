// Decodes a whole deflate or Deflate64 stream held in memory with the step decoder and keeps how it was built:
// where each match was copied from and where the bits of its distance lie, and each block's code lengths. A search
// for a flipped bit that left every code the same length reads the damaged output's structure from here.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zr::recover {

struct TracedMatch {
    std::uint32_t position; // of its first output byte
    std::uint32_t distance;
    std::uint32_t extraAt; // bit offset in the input of the distance's extra bits
    std::uint32_t length;
    std::uint8_t distanceCode; // 0..31
    std::uint8_t codeLength;   // of the distance code, whose bits end where the extra bits start
};

struct TracedBlock {
    std::uint64_t outputStart;
    std::uint64_t headerAt = 0; // bit offset in the input of its header
    bool stored = false;
    std::uint64_t storedAt = 0; // byte offset in the input of a stored block's first data byte
    std::array<std::uint8_t, 288> literalLengths{};
    std::array<std::uint8_t, 32> distanceLengths{};
};

class MatchTrace {
public:
    // Nothing when the stream does not decode to its end within maxOutput bytes of output and maxMatches matches.
    static std::optional<MatchTrace> Build(std::span<const std::uint8_t> in, bool deflate64, std::uint64_t maxOutput,
                                           std::size_t maxMatches);

    const std::vector<std::uint8_t>& Output() const { return m_output; }
    const std::vector<TracedMatch>& Matches() const { return m_matches; }
    const std::vector<TracedBlock>& Blocks() const { return m_blocks; }
    // Bytes of input the stream took.
    std::uint64_t Consumed() const { return m_consumed; }
    bool Deflate64() const { return m_deflate64; }
    // The bit offset of the literal code that wrote output byte position of `in`, the input traced; nothing when
    // no literal wrote it.
    std::optional<std::uint64_t> LiteralAt(std::span<const std::uint8_t> in, std::uint64_t position) const;

private:
    bool m_deflate64 = false;
    std::vector<std::uint8_t> m_output;
    std::vector<TracedMatch> m_matches;
    std::vector<TracedBlock> m_blocks;
    std::uint64_t m_consumed = 0;
};

} // namespace zr::recover
