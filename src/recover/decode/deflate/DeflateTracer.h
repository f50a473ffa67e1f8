// Decodes a whole deflate or Deflate64 stream held in memory and keeps how it was built: where each match was
// copied from and where the bits of its distance lie, and each block's literal code. A search for a flipped bit
// that left every code the same length reads the damaged output's structure from here.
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
    bool stored = false;
    std::uint64_t storedAt = 0; // byte offset in the input of a stored block's first data byte
    std::array<std::uint8_t, 288> literalLengths{};
    std::array<std::uint8_t, 32> distanceLengths{};
};

class DeflateTracer {
public:
    enum class Format { Deflate, Deflate64 };

    // Stops (and Trace gives nothing) past maxOutput bytes of output or maxMatches matches.
    DeflateTracer(Format format, std::uint64_t maxOutput, std::size_t maxMatches)
        : m_format(format), m_maxOutput(maxOutput), m_maxMatches(maxMatches) {}

    struct Result {
        std::vector<std::uint8_t> output;
        std::vector<TracedMatch> matches;
        std::vector<TracedBlock> blocks;
        std::uint64_t consumed = 0; // bytes of input the stream took
        // The bit offset of the literal code that wrote output byte `locate`, when asked for.
        std::optional<std::uint64_t> located;
    };
    // Nothing when the stream does not decode to its end within the bounds.
    std::optional<Result> Trace(std::span<const std::uint8_t> in, std::optional<std::uint64_t> locate = std::nullopt);

    std::uint32_t Window() const { return m_format == Format::Deflate64 ? 65536 : 32768; }
    static std::uint32_t DistanceBase(int code);
    static int DistanceExtraBits(int code);

private:
    Format m_format;
    std::uint64_t m_maxOutput;
    std::size_t m_maxMatches;
};

} // namespace zr::recover
