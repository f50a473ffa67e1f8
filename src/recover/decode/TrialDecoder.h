// A decoder for correction searches: counts and checksums its output instead of keeping it, and can be copied
// at any point, so that each trial resumes from a saved state instead of from the start of the entry.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace zr::recover {

enum class TrialState {
    More,  // every byte fed was taken; the data has not ended
    End,   // the data ended; Unused() says how many of the last bytes fed were not taken
    Failed // the data cannot be right: it does not decode, or decodes to more than expected
};

class TrialDecoder {
public:
    virtual ~TrialDecoder() = default;
    virtual std::unique_ptr<TrialDecoder> Clone() const = 0;
    virtual TrialState Feed(std::span<const std::uint8_t> in) = 0;
    virtual TrialState State() const = 0;
    virtual std::size_t Unused() const = 0;
    virtual std::uint64_t Produced() const = 0;
    virtual std::uint32_t Crc() const = 0;
};

// A decoder for the method (stored or deflate) that fails once its output passes expectedSize; null for others.
std::unique_ptr<TrialDecoder> MakeTrialDecoder(std::uint16_t method, std::uint64_t expectedSize);

} // namespace zr::recover
