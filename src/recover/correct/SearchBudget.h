// How much one entry's correction search may spend: processor time on the searching thread, a number of trials,
// and the run's stop flag. One budget is spent on one thread.
#pragma once

#include "recover/entry/SearchBound.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace zr::recover {

class SearchBudget {
public:
    static constexpr std::chrono::milliseconds kDefaultTime{2000};
    static constexpr std::uint64_t kDefaultTrials = 1000000;

    // running: asked now and then; false stops the search.
    SearchBudget(std::chrono::milliseconds time, std::uint64_t trials, std::function<bool()> running);

    // Counts one trial; false once the time, the trials or the run are over (and stays false).
    bool Spend();
    bool BoundHit() const { return m_boundHit; }
    bool Stopped() const { return m_stopped; }
    std::uint64_t Trials() const { return m_spent; }
    SearchBound Bound() const { return {m_time, m_trials}; }
    // "2 s or 1,000,000 trials", for the report.
    std::string Describe() const { return Describe(Bound()); }
    static std::string Describe(const SearchBound& bound);

private:
    std::chrono::nanoseconds m_deadline;
    std::chrono::milliseconds m_time;
    std::uint64_t m_trials;
    std::function<bool()> m_running;
    std::uint64_t m_spent = 0;
    bool m_boundHit = false;
    bool m_stopped = false;
};

} // namespace zr::recover
