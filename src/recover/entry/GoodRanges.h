// The bytes of a damaged entry's saved file that are known to be right: decoded from data before the damage, or
// after it from a known history. Every way of saving damaged data adds the stretches it can vouch for, and nothing
// else: a byte not named here is not claimed.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace zr::recover {

struct GoodRanges {
    using Range = std::pair<std::uint64_t, std::uint64_t>; // [first, last] of the saved file
    std::vector<Range> ranges;                             // ascending, apart

    void Add(std::uint64_t first, std::uint64_t last) {
        if (!ranges.empty() && ranges.back().second + 1 >= first)
            ranges.back().second = std::max(ranges.back().second, last);
        else
            ranges.emplace_back(first, last);
    }
    // [first, last] without the bytes of `unknown` (ascending ranges).
    void AddKnown(std::uint64_t first, std::uint64_t last, const std::vector<Range>& unknown) {
        std::uint64_t at = first;
        for (const auto& [from, to] : unknown) {
            if (from > last)
                break;
            if (from > at)
                Add(at, from - 1);
            at = std::max(at, to + 1);
        }
        if (at <= last)
            Add(at, last);
    }
    // The good bytes at the start of the file, before the first one not known.
    std::uint64_t Prefix() const {
        return !ranges.empty() && ranges.front().first == 0 ? ranges.front().second + 1 : 0;
    }
};

} // namespace zr::recover
