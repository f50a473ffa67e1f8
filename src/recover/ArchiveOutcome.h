// What became of one archive of a batch, in one of six outcomes, and the count of each over the batch. The window
// program's message, its summary file and the command line's batch summary all count with these, in these words,
// so that their sums agree and every archive is in exactly one of them.
#pragma once

#include "recover/RecoverySummary.h"

#include <array>
#include <cstddef>
#include <string>

namespace zr::recover {

enum class ArchiveOutcome {
    SavedWhole,      // output written, every entry verified and nothing missing
    SavedWithDamage, // output written, but something is damaged, unverified or missing
    NothingToSave,   // the run ended, but no output was written
    Failed,          // the run failed (the archive could not be read, the output could not be written...)
    Stopped,         // the run was stopped while under way
    NotReached,      // the batch was stopped before this archive began
};

inline constexpr std::size_t kArchiveOutcomes = 6;

// The outcome of an archive whose run ended with summary.
ArchiveOutcome OutcomeOf(const RecoverySummary& summary);
// "saved whole", "saved with damage", "nothing to save", "failed", "stopped", "not reached".
const char* OutcomeWords(ArchiveOutcome outcome);

class BatchOutcome {
public:
    void Add(ArchiveOutcome outcome) { ++m_counts[static_cast<std::size_t>(outcome)]; }
    void Add(const RecoverySummary& summary) { Add(OutcomeOf(summary)); }
    int Count(ArchiveOutcome outcome) const { return m_counts[static_cast<std::size_t>(outcome)]; }
    int Total() const;
    int Saved() const { return Count(ArchiveOutcome::SavedWhole) + Count(ArchiveOutcome::SavedWithDamage); }
    // "saved whole 3, saved with damage 1, failed 2": the outcomes that occurred, in the order above; "none" for
    // an empty batch.
    std::string Line() const;

private:
    std::array<int, kArchiveOutcomes> m_counts{};
};

} // namespace zr::recover
