// Strings are kept as bits of a table small enough to stay in the processor's nearest cache: judging a trial's
// output costs a few nanoseconds a byte. Strings older than the deflate window stay counted as seen until the next
// Reset; a search resets at every saved state, so that is a few KiB of output more at most.
#include "recover/correct/NoveltyGauge.h"

#include <algorithm>

namespace zr::recover {

namespace {

constexpr std::uint64_t kWindow = 32 * 1024;
constexpr unsigned kSeenBits = 18;
constexpr unsigned kOwnBits = 14;
constexpr std::uint64_t kGram = 4;

std::uint32_t GramAt(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::uint32_t Hash(std::uint32_t gram, unsigned bits) {
    return (gram * 2654435761u) >> (32 - bits);
}

// Sets the bit; whether it was set.
bool TestAndSet(std::vector<std::uint64_t>& bits, std::uint32_t at) {
    std::uint64_t& word = bits[at / 64];
    const std::uint64_t mask = std::uint64_t{1} << (at % 64);
    const bool was = (word & mask) != 0;
    word |= mask;
    return was;
}

} // namespace

NoveltyGauge::NoveltyGauge(std::span<const std::uint8_t> output)
    : m_output(output), m_seen((std::size_t{1} << kSeenBits) / 64), m_own((std::size_t{1} << kOwnBits) / 64),
      m_recent(kBaselineSpan) {}

void NoveltyGauge::Reset(std::uint64_t at) {
    std::fill(m_seen.begin(), m_seen.end(), 0);
    m_recentCount = 0;
    m_recentNew = 0;
    m_at = std::min<std::uint64_t>(at, m_output.size());
    const std::uint64_t from = m_at > kWindow ? m_at - kWindow : 0;
    for (std::uint64_t end = from + kGram; end <= m_at; ++end)
        Insert(end);
}

void NoveltyGauge::Advance(std::uint64_t to) {
    to = std::min<std::uint64_t>(to, m_output.size());
    for (std::uint64_t end = std::max(m_at + 1, kGram); end <= to; ++end)
        Insert(end);
    m_at = std::max(m_at, to);
}

void NoveltyGauge::Insert(std::uint64_t end) {
    const bool fresh = !TestAndSet(m_seen, Hash(GramAt(m_output.data() + end - kGram), kSeenBits));
    std::uint8_t& ring = m_recent[end % kBaselineSpan];
    if (m_recentCount == kBaselineSpan)
        m_recentNew -= ring;
    else
        ++m_recentCount;
    ring = fresh ? 1 : 0;
    m_recentNew += ring;
}

std::optional<double> NoveltyGauge::Baseline() const {
    if (m_recentCount < kBaselineSpan)
        return std::nullopt;
    return static_cast<double>(m_recentNew) / static_cast<double>(m_recentCount);
}

double NoveltyGauge::Novelty(std::span<const std::uint8_t> continuation) {
    if (continuation.size() < kGram)
        return 0;
    std::fill(m_own.begin(), m_own.end(), 0);
    std::size_t fresh = 0;
    const std::size_t count = continuation.size() - kGram + 1;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t gram = GramAt(continuation.data() + i);
        const std::uint32_t seen = Hash(gram, kSeenBits);
        const bool own = TestAndSet(m_own, Hash(gram, kOwnBits));
        if (!own && (m_seen[seen / 64] >> (seen % 64) & 1) == 0)
            ++fresh;
    }
    return static_cast<double>(fresh) / static_cast<double>(count);
}

} // namespace zr::recover
