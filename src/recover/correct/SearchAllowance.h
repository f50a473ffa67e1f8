// What all correction and salvage searches of one run may still spend together, shared by the run's threads. By
// default a minute, plus ten times the processor time its decoding takes, credited as entries are decoded: an
// archive that decodes cleanly never pays for it, a large one may search in proportion to its size, and a run of
// many damaged entries ends within about a minute of searching instead of their per-entry bounds added up.
#pragma once

#include "recover/SearchLimits.h"

#include <atomic>
#include <chrono>
#include <cstdint>

namespace zr::recover {

class SearchAllowance {
public:
    explicit SearchAllowance(const SearchLimits& limits);

    const SearchLimits& Limits() const { return m_limits; }
    // Processor time spent decoding; under the default rule searches may spend ten times it more.
    void Decoded(std::chrono::nanoseconds time);
    // Processor time a search spent; false once the run's searches have spent all they may.
    bool Charge(std::chrono::nanoseconds time);
    // A search may begin.
    bool Left() const;

private:
    SearchLimits m_limits;
    std::atomic<std::int64_t> m_left; // nanoseconds
};

} // namespace zr::recover
