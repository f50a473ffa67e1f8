// Blocks by number, each read by the first thread that asks for it while the others wait.
#include "recover/io/BlockCache.h"

#include <algorithm>

namespace zr::recover {

BlockCache::BlockCache(ByteSource& source, std::size_t blocks)
    : m_source(source), m_pool(std::make_shared<BlockPool>(blocks)) {}

BlockCache::Ref BlockCache::Get(std::int64_t offset) {
    if (offset < 0 || offset >= m_source.Size())
        return nullptr;
    const std::int64_t index = offset / static_cast<std::int64_t>(kBlockSize);
    std::unique_lock lock(m_lock);
    // Not a structured binding: a lambda below uses the iterator, which clang before 16 cannot capture.
    const auto emplaced = m_slots.try_emplace(index);
    const auto slot = emplaced.first;
    if (emplaced.second) {
        std::uint8_t* memory = m_pool->Take();
        if (memory == nullptr) {
            m_slots.erase(slot);
            return nullptr;
        }
        Read(index, memory, lock);
    } else {
        // A slot being read is never forgotten, so the iterator stays valid while the lock is let go.
        m_read.wait(lock, [&] { return slot->second.state != State::Reading; });
    }
    return slot->second.state == State::Ready ? slot->second.block : nullptr;
}

void BlockCache::Read(std::int64_t index, std::uint8_t* memory, std::unique_lock<std::mutex>& lock) {
    const std::int64_t start = index * static_cast<std::int64_t>(kBlockSize);
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(kBlockSize, m_source.Size() - start));
    lock.unlock();
    std::size_t got = 0;
    bool failed = false;
    try {
        got = m_source.ReadAt(start, memory, want);
    } catch (...) { // the caller reads for itself and meets the failure there
        failed = true;
    }
    Ref block;
    if (failed) {
        m_pool->Give(memory);
    } else {
        const std::shared_ptr<BlockPool> pool = m_pool;
        block = Ref(new Block{start, {memory, got}}, [pool, memory](const Block* b) {
            pool->Give(memory);
            delete b;
        });
    }
    lock.lock();
    Slot& slot = m_slots.at(index);
    slot.state = failed ? State::Failed : State::Ready;
    slot.block = std::move(block);
    m_read.notify_all();
}

void BlockCache::Forget(std::int64_t before) {
    const std::int64_t end = before / static_cast<std::int64_t>(kBlockSize);
    const std::lock_guard lock(m_lock);
    for (auto slot = m_slots.begin(); slot != m_slots.end() && slot->first < end;)
        slot = slot->second.state == State::Reading ? std::next(slot) : m_slots.erase(slot);
}

} // namespace zr::recover
