// Archives taken in input order by a few threads.
#include "recover/RecoveryBatch.h"

#include "recover/RecoveryEngine.h"

#include <algorithm>
#include <exception>
#include <thread>

namespace zr::recover {

RecoveryBatch::RecoveryBatch(const std::atomic<int>& running, int jobs)
    : m_running(running), m_jobs(jobs > 0 ? jobs : RecoveryEngine::DefaultThreads()) {}

void RecoveryBatch::Run(const std::vector<RecoveryRequest>& requests, const Begun& begun, const Ended& ended) {
    m_next = 0;
    const int workers = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(m_jobs), requests.size()));
    if (workers == 0)
        return;
    // Each archive decodes on its share of the cores; a lone archive gets them all.
    const int threadsEach = std::max(1, RecoveryEngine::DefaultThreads() / workers);
    std::vector<std::thread> threads;
    for (int i = 1; i < workers; ++i)
        threads.emplace_back([&] { Serve(requests, threadsEach, begun, ended); });
    Serve(requests, threadsEach, begun, ended);
    for (std::thread& thread : threads)
        thread.join();
}

void RecoveryBatch::Serve(const std::vector<RecoveryRequest>& requests, int threadsEach, const Begun& begun,
                          const Ended& ended) {
    while (m_running.load(std::memory_order_relaxed) != 0) {
        const std::size_t index = m_next++;
        if (index >= requests.size())
            return;
        RecoveryProgress* progress = begun ? begun(index) : nullptr;
        RecoverySummary summary;
        try {
            summary = RecoveryEngine(m_running, progress, threadsEach).Run(requests[index]);
        } catch (const std::exception& error) {
            // Out of memory and the like: this archive fails, the others go on.
            summary.failure = RecoverError::OutputWrite;
            summary.failureMessage =
                std::string(RecoverErrorMessage(RecoverError::OutputWrite)) + " (" + error.what() + ")";
        }
        if (ended) {
            const std::lock_guard lock(m_ending);
            ended(index, summary);
        }
    }
}

} // namespace zr::recover
