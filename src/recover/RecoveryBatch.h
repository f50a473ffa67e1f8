// Recovers several archives side by side: at most `jobs` at a time, the cores shared out among them. Each
// archive's run is a RecoveryEngine run with its own output and report; the caller hears of each archive as it
// begins and as it ends, and the stop flag ends the whole batch. Archives whose outputs would take the same names
// (the same stem into the same folder) run one after the other in input order, so " (2)" goes to the later one.
// Requests that share a PasswordKeeper ask for the password once, whichever archive meets an encrypted entry first.
#pragma once

#include "recover/RecoveryProgress.h"
#include "recover/RecoveryRequest.h"
#include "recover/RecoverySummary.h"

#include <atomic>
#include <condition_variable>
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

    // Returns when every archive begun has ended; archives not begun because of a stop are not reported. The
    // archives begun are always the first ones of requests.
    void Run(const std::vector<RecoveryRequest>& requests, const Begun& begun, const Ended& ended);

private:
    void Serve(const std::vector<RecoveryRequest>& requests, int threadsEach, const Begun& begun, const Ended& ended);
    // Waits until the archive whose output names index would share has ended; false if the batch was stopped.
    bool WaitForNamesake(std::size_t index);

    const std::atomic<int>& m_running;
    int m_jobs;
    std::atomic<std::size_t> m_next{0};
    std::mutex m_ending;
    // Per archive: the earlier archive with the same output names, or npos; and whether each has ended.
    std::vector<std::size_t> m_namesake;
    std::vector<char> m_ended;
    std::mutex m_endedLock;
    std::condition_variable m_endedChanged;
};

} // namespace zr::recover
