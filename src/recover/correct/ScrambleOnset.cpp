// For a split at s, the log-likelihood is sum over values of c*ln(c/s) for the first s bytes (c: how often the
// value occurs in them) plus (n - s)*ln(1/256) for the rest; the sum of c*ln(c) is kept up to date byte by byte.
// The frequencies fit the bytes they were taken from a little better than they deserve: each value seen costs
// ln(s)/2, so that random data is not taken for skewed data.
#include "recover/correct/ScrambleOnset.h"

#include <array>
#include <cmath>

namespace zr::recover {

namespace {

double TimesLog(double x) {
    return x > 0 ? x * std::log(x) : 0.0;
}

} // namespace

std::size_t ScrambleOnset::Find(std::span<const std::uint8_t> data) {
    const double uniform = std::log(256.0);
    const auto n = static_cast<double>(data.size());
    std::array<std::uint64_t, 256> count{};
    double sum = 0;      // of c*ln(c) over the values of the bytes before the split
    double distinct = 0; // values among them
    std::size_t best = 0;
    double bestScore = -n * uniform; // the split at 0: all of it random
    for (std::size_t s = 1; s <= data.size(); ++s) {
        std::uint64_t& c = count[data[s - 1]];
        sum += TimesLog(static_cast<double>(c + 1)) - TimesLog(static_cast<double>(c));
        distinct += c == 0 ? 1 : 0;
        ++c;
        const auto before = static_cast<double>(s);
        const double score = sum - TimesLog(before) - (n - before) * uniform - (distinct - 1) / 2 * std::log(before);
        if (score > bestScore) {
            bestScore = score;
            best = s;
        }
    }
    return best;
}

} // namespace zr::recover
