// The clock and the stop flag are asked every few trials only: a trial can be far cheaper than reading the clock.
// The time counted is the searching thread's processor time, so that what is found does not depend on how busy
// the machine is (other archives side by side, other programs).
#include "recover/correct/SearchBudget.h"

#include <ctime>

namespace zr::recover {

namespace {

constexpr std::uint64_t kCheckEvery = 16;

std::string Grouped(std::uint64_t value) {
    std::string digits = std::to_string(value);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

std::chrono::nanoseconds ThreadTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

} // namespace

SearchBudget::SearchBudget(std::chrono::milliseconds time, std::uint64_t trials, std::function<bool()> running)
    : m_deadline(ThreadTime() + time), m_time(time), m_trials(trials), m_running(std::move(running)) {}

bool SearchBudget::Spend() {
    if (m_boundHit || m_stopped)
        return false;
    if (m_spent % kCheckEvery == 0) {
        if (m_running && !m_running()) {
            m_stopped = true;
            return false;
        }
        if (ThreadTime() >= m_deadline) {
            m_boundHit = true;
            return false;
        }
    }
    if (m_spent >= m_trials) {
        m_boundHit = true;
        return false;
    }
    ++m_spent;
    return true;
}

std::string SearchBudget::Describe(const SearchBound& bound) {
    const auto ms = bound.time.count();
    const std::string time = ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
    return time + " or " + Grouped(bound.trials) + " trials";
}

} // namespace zr::recover
