// The calling thread's processor time: what searches are bounded by and what decoding is measured in, so that
// neither depends on how busy the machine is (other archives side by side, other programs).
#pragma once

#include <chrono>
#include <ctime>

namespace zr::recover {

inline std::chrono::nanoseconds ThreadTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

} // namespace zr::recover
