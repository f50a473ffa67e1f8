// Recovers the later part of a deflate stream damaged in the middle: after each damaged region, tries bit positions
// for a block that parses strictly and decodes, with the blocks after it, well past the point where decoding
// failed; then decodes from there with the earlier output unknown. Bounded per entry in time and trials.
#pragma once

#include "format/ByteSource.h"
#include "recover/entry/SalvagedData.h"
#include "recover/io/DecodedSink.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace zr::recover {

class DeflateSalvage {
public:
    static constexpr std::uint64_t kMaxData = 32u << 20;     // compressed bytes read after the damage, at most
    static constexpr std::uint64_t kTrials = 8000000;        // bit positions tried per entry, at most
    static constexpr std::size_t kMaxUnknownRanges = 100000; // per entry; the salvage ends where more would be

    // running: false asks a search to stop; trials: bit positions tried per entry, at most.
    DeflateSalvage(ByteSource& source, std::function<bool()> running, std::uint64_t trials = kTrials)
        : m_source(source), m_running(std::move(running)), m_trials(trials) {}

    // dataStart: where the entry's data begins; failedAt: the offset where decoding it from there failed, or -1
    // when it decoded to an end but to the wrong size (it went astray over the damage without failing).
    // The salvaged bytes are appended to sink, which holds `written` bytes so far. Returns null when nothing was
    // found (or the run was stopped: see Stopped). Raises RecoverFailure when the sink fails.
    std::shared_ptr<const SalvagedData> Salvage(std::int64_t dataStart, std::int64_t failedAt, DecodedSink& sink,
                                                std::uint64_t written);
    bool Stopped() const { return m_stopped; }

private:
    ByteSource& m_source;
    std::function<bool()> m_running;
    std::uint64_t m_trials;
    bool m_stopped = false;
};

} // namespace zr::recover
