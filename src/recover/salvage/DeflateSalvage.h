// Recovers the later part of a deflate stream damaged in the middle: after each damaged region, tries bit positions
// for a block that parses strictly and decodes, with the blocks after it, well past the point where decoding
// failed; then decodes from there with the earlier output unknown. Bounded per entry in time and trials.
#pragma once

#include "format/ByteSource.h"
#include "recover/correct/SearchBudget.h"
#include "recover/entry/SalvagedData.h"
#include "recover/entry/SearchCut.h"
#include "recover/io/DecodedSink.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace zr::recover {

class DeflateSalvage {
public:
    static constexpr std::uint64_t kMaxData = 32u << 20; // compressed bytes read after the damage, at most
    static constexpr std::uint64_t kTrials = SearchLimits::kSalvageTrials; // bit positions tried per entry, at most
    static constexpr std::size_t kMaxUnknownRanges = 100000; // per entry; the salvage ends where more would be

    // running: false asks a search to stop; trials: bit positions tried per entry, at most.
    DeflateSalvage(ByteSource& source, std::function<bool()> running, std::uint64_t trials = kTrials)
        : m_source(source), m_running(std::move(running)), m_trials(trials) {}
    // Within the run's allowance for searches and its limits per entry; null: the default bounds alone.
    DeflateSalvage(ByteSource& source, std::function<bool()> running, SearchAllowance* searches)
        : m_source(source), m_running(std::move(running)),
          m_time(searches != nullptr ? searches->Limits().entryTime : SearchBudget::kDefaultTime),
          m_trials(searches != nullptr ? searches->Limits().salvageTrials : kTrials), m_searches(searches) {}

    // dataStart: where the entry's data begins; failedAt: the offset where decoding it from there failed, or -1
    // when it decoded to an end but to the wrong size (it went astray over the damage without failing).
    // The salvaged bytes are appended to sink, which holds `written` bytes so far. Returns null when nothing was
    // found (or the run was stopped: see Stopped). Raises RecoverFailure when the sink fails.
    std::shared_ptr<const SalvagedData> Salvage(std::int64_t dataStart, std::int64_t failedAt, DecodedSink& sink,
                                                std::uint64_t written);
    bool Stopped() const { return m_stopped; }
    // Whether the run's allowance kept the search short.
    SearchCut Cut() const { return m_cut; }

private:
    ByteSource& m_source;
    std::function<bool()> m_running;
    std::chrono::milliseconds m_time = SearchBudget::kDefaultTime;
    std::uint64_t m_trials;
    SearchAllowance* m_searches = nullptr;
    bool m_stopped = false;
    SearchCut m_cut = SearchCut::None;
};

} // namespace zr::recover
