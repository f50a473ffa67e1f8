// The archive's bytes in aligned 1 MiB blocks, each read once and shared: the header search, the entries' decoding
// and the repaired archive's copy take the same blocks, whichever of them comes to a block first reads it. The
// blocks come from a fixed pool, so what is kept stays bounded; when none is free, or a block cannot be read whole,
// a reader reads for itself (and meets the read error itself). A failed block is not tried again.
#pragma once

#include "format/ByteSource.h"
#include "recover/io/BlockPool.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>

namespace zr::recover {

class BlockCache {
public:
    static constexpr std::size_t kBlockSize = BlockPool::kBlockSize;

    struct Block {
        std::int64_t start = 0;              // a multiple of kBlockSize
        std::span<const std::uint8_t> bytes; // shorter than a block only where the archive ended when it was read
    };
    // Holds the block's memory; it may outlive the cache.
    using Ref = std::shared_ptr<const Block>;

    // blocks: the most kept at once. The source is read by several threads at once.
    BlockCache(ByteSource& source, std::size_t blocks);
    BlockCache(const BlockCache&) = delete;
    BlockCache& operator=(const BlockCache&) = delete;

    // The block holding offset, read now unless it was before; null when it cannot be had: the caller reads for
    // itself. Safe from any thread; waits while another thread reads the block.
    Ref Get(std::int64_t offset);
    // Nothing before offset will be asked for again: the blocks that end there are let go, their memory free once
    // no reader holds them.
    void Forget(std::int64_t before);

private:
    enum class State { Reading, Ready, Failed };
    struct Slot {
        State state = State::Reading;
        Ref block;
    };

    // Reads block index into memory with the lock released; the slot says how it went.
    void Read(std::int64_t index, std::uint8_t* memory, std::unique_lock<std::mutex>& lock);

    ByteSource& m_source;
    std::shared_ptr<BlockPool> m_pool; // shared with every block handed out
    std::mutex m_lock;
    std::condition_variable m_read;
    std::map<std::int64_t, Slot> m_slots; // by block number
};

} // namespace zr::recover
