// The run's stop flag and progress receiver together: positions in the archive become per-mille steps.
#pragma once

#include "recover/RecoveryProgress.h"

#include <atomic>
#include <cstdint>
#include <string_view>

namespace zr::recover {

class ProgressMeter {
public:
    // running: 0 asks the run to stop. receiver may be null.
    ProgressMeter(const std::atomic<int>& running, RecoveryProgress* receiver, std::int64_t total);

    bool Running() const { return m_running.load(std::memory_order_relaxed) != 0; }
    // Sends the per-mille of position when it is beyond any sent before.
    void At(std::int64_t position);
    void Entry(std::string_view name);

private:
    const std::atomic<int>& m_running;
    RecoveryProgress* m_receiver;
    std::int64_t m_total;
    int m_last = -1;
};

} // namespace zr::recover
