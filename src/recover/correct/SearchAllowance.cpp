// A relaxed counter is enough: searches only need to see the allowance run out soon after it does.
#include "recover/correct/SearchAllowance.h"

namespace zr::recover {

SearchAllowance::SearchAllowance(const SearchLimits& limits)
    : m_limits(limits),
      m_left(std::chrono::nanoseconds(limits.run == SearchLimits::Run::Fixed ? limits.runTime : SearchLimits::kBaseTime)
                 .count()) {}

void SearchAllowance::Decoded(std::chrono::nanoseconds time) {
    if (m_limits.run == SearchLimits::Run::ByDecoding)
        m_left.fetch_add(time.count() * SearchLimits::kDecodingTimes, std::memory_order_relaxed);
}

bool SearchAllowance::Charge(std::chrono::nanoseconds time) {
    if (m_limits.run == SearchLimits::Run::Unlimited)
        return true;
    return m_left.fetch_sub(time.count(), std::memory_order_relaxed) - time.count() > 0;
}

bool SearchAllowance::Left() const {
    return m_limits.run == SearchLimits::Run::Unlimited || m_left.load(std::memory_order_relaxed) > 0;
}

} // namespace zr::recover
