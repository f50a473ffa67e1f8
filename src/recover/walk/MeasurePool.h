// The threads that decode and check entries ahead of the walk, each with a measurer (buffers, decoders) of its
// own; plus one measurer for work the walk must do itself.
#pragma once

#include "format/ByteSource.h"
#include "recover/io/ProgressMeter.h"
#include "recover/walk/EntryMeasurer.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zr::recover {

class MeasurePool {
public:
    // threads: at least 1. The source is read by all threads at once. passwords: for encrypted entries; cache: the
    // shared blocks of source; searches: the run's allowance for searches; any may be null.
    MeasurePool(ByteSource& source, ProgressMeter& meter, int threads, PasswordKeeper* passwords = nullptr,
                BlockCache* cache = nullptr, SearchAllowance* searches = nullptr);
    // Drops the work not yet begun and waits for the rest.
    ~MeasurePool();
    MeasurePool(const MeasurePool&) = delete;
    MeasurePool& operator=(const MeasurePool&) = delete;

    // Runs job on a pool thread; the future carries what it raised.
    std::future<void> Submit(std::function<void(EntryMeasurer&)> job);
    // The measurer of the calling (walk's) thread.
    EntryMeasurer& Local() { return *m_measurers.front(); }
    int Threads() const { return static_cast<int>(m_threads.size()); }

private:
    void Serve(EntryMeasurer& measurer);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::packaged_task<void(EntryMeasurer&)>> m_queue;
    bool m_closing = false;
    std::vector<std::unique_ptr<EntryMeasurer>> m_measurers; // [0]: the walk's own
    std::vector<std::thread> m_threads;
};

} // namespace zr::recover
