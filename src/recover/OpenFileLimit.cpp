// The limit read from getrlimit, the files in use counted in /proc/self/fd.
#include "recover/OpenFileLimit.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <mutex>
#include <sys/resource.h>

namespace zr::recover {

namespace {

// Files an archive's run holds besides those of its threads: the archive, the destination and output folders,
// the repaired archive and its directory, the reports, a few folders being opened.
constexpr int kFilesPerArchive = 16;
// Per decoding thread: the recovered files decoded ahead of the writing (16 entries a thread) and the one under way.
constexpr int kFilesPerThread = 18;
// Left for the caller: standard streams, the password file, a progress line, libraries.
constexpr int kReserve = 16;

int FilesFor(int threads) {
    return kFilesPerArchive + kFilesPerThread * threads;
}

} // namespace

int OpenFileLimit::Raise() {
    static std::once_flag raised;
    std::call_once(raised, [] {
        rlimit limit{};
        if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
            limit.rlim_cur = limit.rlim_max;
            ::setrlimit(RLIMIT_NOFILE, &limit);
        }
    });
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return INT_MAX;
    return static_cast<int>(std::min<rlim_t>(limit.rlim_cur, INT_MAX));
}

int OpenFileLimit::InUse() {
    std::error_code error;
    int count = 0;
    for (std::filesystem::directory_iterator it("/proc/self/fd", error), end; !error && it != end; it.increment(error))
        ++count;
    return error ? 0 : count;
}

int OpenFileLimit::FitJobs(int jobs, int cores, int& threads) {
    threads = std::max(1, cores / jobs);
    const int limit = Raise();
    if (limit == INT_MAX)
        return jobs;
    const int budget = limit - InUse() - kReserve;
    int fitted = jobs;
    while (fitted > 1 && fitted * FilesFor(std::max(1, cores / fitted)) > budget)
        --fitted;
    threads = std::max(1, cores / fitted);
    if (fitted == 1)
        threads = std::clamp((budget - kFilesPerArchive) / kFilesPerThread, 1, threads);
    return fitted;
}

} // namespace zr::recover
