// How much the correction and salvage searches of a run may spend: all of them together, and each entry's.
#pragma once

#include <chrono>
#include <cstdint>

namespace zr::recover {

struct SearchLimits {
    // All searches of the run together, in processor time summed over its threads.
    enum class Run {
        ByDecoding, // a minute plus ten times the processor time the run's decoding took
        Fixed,      // runTime; 0: no searches at all
        Unlimited,
    };
    static constexpr std::chrono::milliseconds kBaseTime{60000};
    static constexpr int kDecodingTimes = 10;
    static constexpr std::chrono::milliseconds kEntryTime{2000};
    static constexpr std::uint64_t kEntryTrials = 1000000;
    static constexpr std::uint64_t kSalvageTrials = 8000000;

    Run run = Run::ByDecoding;
    std::chrono::milliseconds runTime{0};
    // Each entry's correction search: processor time (0: none, the trials alone bound it) and trials. Tests and
    // fuzzers bound the trials only, so that what a search finds does not depend on the machine's speed.
    std::chrono::milliseconds entryTime = kEntryTime;
    std::uint64_t entryTrials = kEntryTrials;
    // Bit positions the salvage after a damaged region tries per entry.
    std::uint64_t salvageTrials = kSalvageTrials;

    static SearchLimits Seconds(std::chrono::milliseconds time) {
        SearchLimits limits;
        limits.run = Run::Fixed;
        limits.runTime = time;
        return limits;
    }
    // No bound on time anywhere: each entry's searches stop at their trials.
    static SearchLimits TrialsOnly(std::uint64_t entryTrials = kEntryTrials,
                                   std::uint64_t salvageTrials = kSalvageTrials) {
        SearchLimits limits;
        limits.run = Run::Unlimited;
        limits.entryTime = std::chrono::milliseconds{0};
        limits.entryTrials = entryTrials;
        limits.salvageTrials = salvageTrials;
        return limits;
    }
};

} // namespace zr::recover
