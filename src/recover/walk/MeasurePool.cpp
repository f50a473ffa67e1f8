// A plain queue of jobs served by a fixed set of threads.
#include "recover/walk/MeasurePool.h"

#include <algorithm>

namespace zr::recover {

// Measurers 0 to count, count+1 in all, are all made before any thread starts, because a running
// thread indexes m_measurers and a push_back that reallocates the vector under it would race.
// Thread i serves measurer i, which leaves measurer 0 free for Local().
MeasurePool::MeasurePool(ByteSource& source, ProgressMeter& meter, int threads, PasswordKeeper* passwords,
                         BlockCache* cache, SearchAllowance* searches) {
    const int count = std::max(1, threads);
    for (int i = 0; i <= count; ++i)
        m_measurers.push_back(std::make_unique<EntryMeasurer>(source, meter, passwords, cache, searches));
    for (int i = 1; i <= count; ++i)
        m_threads.emplace_back([this, i] { Serve(*m_measurers[static_cast<std::size_t>(i)]); });
}

MeasurePool::~MeasurePool() {
    {
        const std::lock_guard lock(m_mutex);
        m_closing = true;
        // Tasks dropped here never run, and destroying a packaged_task that never ran leaves its
        // future holding a broken_promise error.
        m_queue.clear();
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

std::future<void> MeasurePool::Submit(std::function<void(EntryMeasurer&)> job) {
    std::packaged_task<void(EntryMeasurer&)> task(std::move(job));
    std::future<void> done = task.get_future();
    {
        const std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(task));
    }
    m_wake.notify_one();
    return done;
}

void MeasurePool::Serve(EntryMeasurer& measurer) {
    while (true) {
        std::packaged_task<void(EntryMeasurer&)> task;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_closing || !m_queue.empty(); });
            // Closing wins over queued work, so a thread that wakes after the destructor sets the
            // flag returns without taking another job.
            if (m_closing)
                return;
            task = std::move(m_queue.front());
            m_queue.pop_front();
        }
        task(measurer);
    }
}

} // namespace zr::recover
