// How much of some decoded output is new: the share of its four-byte strings that the output before it does not
// hold. Compressed text decodes to output that mostly repeats what came before; data decrypted with the wrong keys
// decodes, through the same codes, to pieces of the history glued together at random places, where new strings
// appear far more often. The gauge follows a known output as it grows and judges other continuations of it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zr::recover {

class NoveltyGauge {
public:
    // Strings of the known output's last stretch its share is taken over, and that must have been taken in.
    static constexpr std::size_t kBaselineSpan = 4096;

    // output: the known output, which must outlive the gauge.
    explicit NoveltyGauge(std::span<const std::uint8_t> output);

    // Forgets everything and takes in the 32 KiB of the known output before position at.
    void Reset(std::uint64_t at);
    // Takes in the known output up to position to (from where it was).
    void Advance(std::uint64_t to);
    // The share of new strings over the known output's last stretch taken in; none before enough of it was.
    std::optional<double> Baseline() const;
    // The share of new strings in continuation: output that would follow what the gauge has taken in.
    double Novelty(std::span<const std::uint8_t> continuation);

private:
    void Insert(std::uint64_t end);

    std::span<const std::uint8_t> m_output;
    // Which strings were seen, by hash: a string sharing its hash with another counts as seen, which only makes
    // every continuation look a little less new alike.
    std::vector<std::uint64_t> m_seen;
    std::vector<std::uint64_t> m_own; // the continuation's own strings
    std::uint64_t m_at = 0;
    std::vector<std::uint8_t> m_recent; // whether each of the last kBaselineSpan strings was new, as a ring
    std::size_t m_recentCount = 0;
    std::size_t m_recentNew = 0;
};

} // namespace zr::recover
