// The clock and the stop flag are asked every few trials only: a trial can be far cheaper than reading the clock.
// The time counted is the searching thread's processor time, so that what is found does not depend on how busy
// the machine is (other archives side by side, other programs).
#include "recover/correct/SearchBudget.h"

#include "recover/NumberText.h"
#include "recover/io/ThreadTime.h"

namespace zr::recover {

namespace {

constexpr std::uint64_t kCheckEvery = 16;

} // namespace

SearchBudget::SearchBudget(std::chrono::milliseconds time, std::uint64_t trials, std::function<bool()> running,
                           SearchAllowance* run)
    : m_deadline(ThreadTime() + time), m_charged(ThreadTime()), m_time(time), m_trials(trials),
      m_running(std::move(running)), m_run(run) {
    if (m_run != nullptr && !m_run->Left())
        m_cutShort = m_notBegun = true;
}

SearchBudget::SearchBudget(SearchAllowance* run, std::function<bool()> running)
    : SearchBudget(run != nullptr ? run->Limits().entryTime : kDefaultTime,
                   run != nullptr ? run->Limits().entryTrials : kDefaultTrials, std::move(running), run) {}

SearchBudget::~SearchBudget() {
    if (m_run != nullptr)
        m_run->Charge(ThreadTime() - m_charged);
}

bool SearchBudget::Spend() {
    if (m_boundHit || m_stopped || m_cutShort)
        return false;
    if (m_spent % kCheckEvery == 0) {
        if (m_running && !m_running()) {
            m_stopped = true;
            return false;
        }
        if (m_run != nullptr || m_time != kNoTime) {
            const std::chrono::nanoseconds now = ThreadTime();
            if (m_run != nullptr && !m_run->Charge(now - m_charged)) {
                m_charged = now;
                m_cutShort = true;
                return false;
            }
            m_charged = now;
            if (m_time != kNoTime && now >= m_deadline) {
                m_boundHit = true;
                return false;
            }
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
    std::string text;
    if (const auto ms = bound.time.count(); ms != 0) {
        text.append(std::to_string(ms % 1000 == 0 ? ms / 1000 : ms));
        text.append(ms % 1000 == 0 ? " s or " : " ms or ");
    }
    text.append(Grouped(static_cast<std::int64_t>(bound.trials)));
    text.append(" trials");
    return text;
}

} // namespace zr::recover
