// For a split at s, the log-likelihood is sum over values of c*ln(c/s) for the first s bytes (c: how often the
// value occurs in them) plus (n - s)*ln(1/256) for the rest; the sum of c*ln(c) is kept up to date byte by byte.
#include "recover/ScrambleOnset.h"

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
    double sum = 0; // of c*ln(c) over the values of the bytes before the split
    std::size_t best = data.size();
    double bestScore = 0; // all of it as skewed data: the score of the split at the end
    {
        std::array<std::uint64_t, 256> all{};
        for (const std::uint8_t byte : data)
            ++all[byte];
        for (const std::uint64_t c : all)
            bestScore += TimesLog(static_cast<double>(c));
        bestScore -= TimesLog(n);
    }
    for (std::size_t s = 0; s < data.size(); ++s) {
        const double before = static_cast<double>(s);
        const double score = sum - TimesLog(before) - (n - before) * uniform;
        if (score > bestScore) {
            bestScore = score;
            best = s;
        }
        std::uint64_t& c = count[data[s]];
        sum += TimesLog(static_cast<double>(c + 1)) - TimesLog(static_cast<double>(c));
        ++c;
    }
    return best;
}

} // namespace zr::recover
