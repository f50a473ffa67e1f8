// Recovers the blocks of a bzip2 stream that lie after a damaged region. bzip2 data is a chain of blocks, each
// starting with a 48-bit magic number on any bit and carrying its own CRC: each block found is put into a stream of
// its own and decoded, and a block counts only when its CRC holds. Blocks not yet in the saved file are appended to
// it, each run of them after a lost stretch of unknown length. The blocks are decoded, not searched for, so this
// costs at most a few decodings of the entry and is not bounded by the run's allowance for searches.
#pragma once

#include "format/ByteSource.h"
#include "recover/entry/SalvagedData.h"
#include "recover/io/DecodedSink.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace zr::recover {

class Bzip2Salvage {
public:
    static constexpr std::uint64_t kMaxData = 32u << 20; // compressed bytes looked at, at most

    // running: false asks the salvage to stop.
    Bzip2Salvage(ByteSource& source, std::function<bool()> running) : m_source(source), m_running(std::move(running)) {}

    // dataStart: where the entry's data begins; end: where it ends at the latest. written: the bytes the sink holds,
    // decoded before the damage. Returns null when no block after the damage decodes (or the run was stopped: see
    // Stopped). Raises RecoverFailure when the sink fails.
    std::shared_ptr<const SalvagedData> Salvage(std::int64_t dataStart, std::int64_t end, DecodedSink& sink,
                                                std::uint64_t written);
    bool Stopped() const { return m_stopped; }

private:
    ByteSource& m_source;
    std::function<bool()> m_running;
    bool m_stopped = false;
};

} // namespace zr::recover
