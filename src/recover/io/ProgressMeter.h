// The run's stop flag and progress receiver together: positions in the archive become per-mille steps. Used by
// the walk and the pool threads at once: the receiver is called by one thread at a time.
#pragma once

#include "recover/RecoveryProgress.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string_view>

namespace zr::recover {

class ProgressMeter {
public:
    // running: 0 asks the run to stop. receiver may be null.
    ProgressMeter(const std::atomic<int>& running, RecoveryProgress* receiver, std::int64_t total);

    bool Running() const { return m_running.load(std::memory_order_relaxed) != 0; }
    // Sends the per-mille of position when it is beyond any sent before.
    void At(std::int64_t position);
    // Positions beyond limit are not shown: threads that work ahead of the walk do not move the bar past the
    // entry the walk is on.
    void Limit(std::int64_t limit) { m_limit.store(limit, std::memory_order_relaxed); }
    void Entry(std::string_view name);

private:
    const std::atomic<int>& m_running;
    RecoveryProgress* m_receiver;
    std::int64_t m_total;
    std::atomic<int> m_last{-1};
    std::atomic<std::int64_t> m_limit{INT64_MAX};
    std::mutex m_receiving;
};

} // namespace zr::recover
