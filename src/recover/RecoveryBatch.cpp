// Archives taken in input order by a few threads.
#include "recover/RecoveryBatch.h"

#include "recover/OpenFileLimit.h"
#include "recover/run/RecoveryEngine.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <map>
#include <string>
#include <thread>

namespace zr::recover {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);
// How often an archive waiting for its namesake looks at the stop flag.
constexpr std::chrono::milliseconds kStopPoll(20);

// What decides an archive's output names: its folder (by identity, when it can be read, so that two spellings
// of one folder agree) and its stem with ASCII letters folded (a folder may not tell case apart).
std::string OutputKey(const RecoveryRequest& request) {
    std::string key;
    struct stat info {};
    if (::stat(request.destinationFolder.c_str(), &info) == 0)
        key = std::to_string(info.st_dev) + ':' + std::to_string(info.st_ino);
    else
        key = request.destinationFolder;
    key += '/';
    for (const char c : RecoveryEngine::ArchiveStem(request.archivePath))
        key += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return key;
}

std::vector<std::size_t> Namesakes(const std::vector<RecoveryRequest>& requests) {
    std::vector<std::size_t> namesake(requests.size(), kNone);
    std::map<std::string, std::size_t> last;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        auto [it, added] = last.try_emplace(OutputKey(requests[i]), i);
        if (!added) {
            namesake[i] = it->second;
            it->second = i;
        }
    }
    return namesake;
}

} // namespace

RecoveryBatch::RecoveryBatch(const std::atomic<int>& running, int jobs)
    : m_running(running), m_jobs(jobs > 0 ? jobs : RecoveryEngine::DefaultThreads()) {}

void RecoveryBatch::Run(const std::vector<RecoveryRequest>& requests, const Begun& begun, const Ended& ended) {
    m_next = 0;
    int workers = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(m_jobs), requests.size()));
    if (workers == 0)
        return;
    // Each archive decodes on its share of the cores; a lone archive gets them all. As many run side by side as
    // the open-file limit holds, so that none fails for want of a file the others hold.
    int threadsEach = 1;
    workers = OpenFileLimit::FitJobs(workers, RecoveryEngine::DefaultThreads(), threadsEach);
    m_namesake = workers > 1 ? Namesakes(requests) : std::vector<std::size_t>(requests.size(), kNone);
    m_ended.assign(requests.size(), 0);
    std::vector<std::thread> threads;
    for (int i = 1; i < workers; ++i)
        threads.emplace_back([&] { Serve(requests, threadsEach, begun, ended); });
    Serve(requests, threadsEach, begun, ended);
    for (std::thread& thread : threads)
        thread.join();
}

bool RecoveryBatch::WaitForNamesake(std::size_t index) {
    const std::size_t namesake = m_namesake[index];
    if (namesake == kNone)
        return true;
    std::unique_lock lock(m_endedLock);
    while (m_ended[namesake] == 0) {
        if (m_running.load(std::memory_order_relaxed) == 0)
            return false;
        m_endedChanged.wait_for(lock, kStopPoll);
    }
    return true;
}

void RecoveryBatch::Serve(const std::vector<RecoveryRequest>& requests, int threadsEach, const Begun& begun,
                          const Ended& ended) {
    while (m_running.load(std::memory_order_relaxed) != 0) {
        const std::size_t index = m_next++;
        if (index >= requests.size())
            return;
        const bool mayRun = WaitForNamesake(index);
        RecoveryProgress* progress = begun ? begun(index) : nullptr;
        RecoverySummary summary;
        if (!mayRun) {
            summary.stopped = true;
        } else {
            try {
                summary = RecoveryEngine(m_running, progress, threadsEach).Run(requests[index]);
            } catch (const std::exception& error) {
                // Out of memory and the like: this archive fails, the others go on.
                summary.failure = RecoverError::OutputWrite;
                summary.failureMessage =
                    std::string(RecoverErrorMessage(RecoverError::OutputWrite)) + " (" + error.what() + ")";
            }
        }
        if (ended) {
            const std::lock_guard lock(m_ending);
            ended(index, summary);
        }
        {
            const std::lock_guard lock(m_endedLock);
            m_ended[index] = 1;
        }
        m_endedChanged.notify_all();
    }
}

} // namespace zr::recover
