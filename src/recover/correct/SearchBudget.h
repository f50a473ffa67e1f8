// How much one entry's correction search may spend: processor time on the searching thread, a number of trials,
// the run's stop flag, and the run's allowance shared with every other search. One budget is spent on one thread.
#pragma once

#include "recover/correct/SearchAllowance.h"
#include "recover/entry/SearchBound.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace zr::recover {

class SearchBudget {
public:
    static constexpr std::chrono::milliseconds kDefaultTime = SearchLimits::kEntryTime;
    static constexpr std::uint64_t kDefaultTrials = SearchLimits::kEntryTrials;
    static constexpr std::chrono::milliseconds kNoTime{0}; // no bound on time: the trials alone bound the search

    // running: asked now and then; false stops the search. run: the run's allowance, charged with the time spent;
    // null for none.
    SearchBudget(std::chrono::milliseconds time, std::uint64_t trials, std::function<bool()> running,
                 SearchAllowance* run = nullptr);
    // An entry's correction search within the run's allowance and its limits per entry (the defaults when null).
    SearchBudget(SearchAllowance* run, std::function<bool()> running);
    // Charges the time since the last trial counted.
    ~SearchBudget();
    SearchBudget(const SearchBudget&) = delete;
    SearchBudget& operator=(const SearchBudget&) = delete;

    // Counts one trial; false once the time, the trials, the run's allowance or the run are over (and stays false).
    bool Spend();
    bool BoundHit() const { return m_boundHit; }
    bool Stopped() const { return m_stopped; }
    // The run's allowance ran out: before the search began (NotBegun too), or during it.
    bool CutShort() const { return m_cutShort; }
    bool NotBegun() const { return m_notBegun; }
    std::uint64_t Trials() const { return m_spent; }
    SearchBound Bound() const { return {m_time, m_trials}; }
    // "2 s or 1,000,000 trials", for the report.
    std::string Describe() const { return Describe(Bound()); }
    static std::string Describe(const SearchBound& bound);

private:
    std::chrono::nanoseconds m_deadline;
    std::chrono::nanoseconds m_charged; // the thread's time up to which the run's allowance was charged
    std::chrono::milliseconds m_time;
    std::uint64_t m_trials;
    std::function<bool()> m_running;
    SearchAllowance* m_run;
    std::uint64_t m_spent = 0;
    bool m_boundHit = false;
    bool m_stopped = false;
    bool m_cutShort = false;
    bool m_notBegun = false;
};

} // namespace zr::recover
