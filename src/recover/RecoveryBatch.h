// Recovers several archives side by side: at most `jobs` at a time, the cores shared out among them. Each
// archive's run is a RecoveryEngine run with its own output and report; the caller hears of each archive as it
// begins and as it ends, and the stop flag ends the whole batch.
#pragma once

#include "recover/RecoveryProgress.h"
#include "recover/RecoveryRequest.h"
#include "recover/RecoverySummary.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace zr::recover {

class RecoveryBatch {
public:
    // Called as archive index begins, on the thread that runs it; returns its progress receiver (may be null).
    using Begun = std::function<RecoveryProgress*(std::size_t index)>;
    // Called as archive index ends, on the thread that ran it; one call at a time.
    using Ended = std::function<void(std::size_t index, const RecoverySummary& summary)>;

    // running: 0 stops the runs under way and begins no other. jobs: archives at a time; 0: one per core.
    RecoveryBatch(const std::atomic<int>& running, int jobs = 0);

    // Returns when every archive begun has ended; archives not begun because of a stop are not reported.
    void Run(const std::vector<RecoveryRequest>& requests, const Begun& begun, const Ended& ended);

private:
    void Serve(const std::vector<RecoveryRequest>& requests, int threadsEach, const Begun& begun, const Ended& ended);

    const std::atomic<int>& m_running;
    int m_jobs;
    std::atomic<std::size_t> m_next{0};
    std::mutex m_ending;
};

} // namespace zr::recover
