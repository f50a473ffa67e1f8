// The clock and the stop flag are asked every few trials only: a trial can be far cheaper than reading the clock.
#include "recover/SearchBudget.h"

namespace zr::recover {

namespace {

// With 16, the stop flag and clock are read when 0, 16, 32, … trials have been spent.
constexpr std::uint64_t kCheckEvery = 16;

// For example, 1234567 has 7 digits: inserting at 4 gives "1234,567", then at 1 gives "1,234,567".
std::string Grouped(std::uint64_t value) {
    std::string digits = std::to_string(value);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

} // namespace

SearchBudget::SearchBudget(std::chrono::milliseconds time, std::uint64_t trials, std::function<bool()> running)
    : m_deadline(std::chrono::steady_clock::now() + time), m_time(time), m_trials(trials),
      m_running(std::move(running)) {}

// Once the bound is hit or a stop is seen, every later call returns false. The first call always
// checks. The stop flag comes before the clock, so a stop counts as stopped, not bound. With zero
// trials, the first call fails.
bool SearchBudget::Spend() {
    if (m_boundHit || m_stopped)
        return false;
    if (m_spent % kCheckEvery == 0) {
        if (m_running && !m_running()) {
            m_stopped = true;
            return false;
        }
        if (std::chrono::steady_clock::now() >= m_deadline) {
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

std::string SearchBudget::Describe() const {
    const auto ms = m_time.count();
    // For example, 30000 ms with 1000000 trials gives "30 s or 1,000,000 trials"; 1500 ms stays
    // "1500 ms".
    const std::string time = ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
    return time + " or " + Grouped(m_trials) + " trials";
}

} // namespace zr::recover
