// The outcomes of a batch's archives.
#include "recover/ArchiveOutcome.h"

#include <numeric>

namespace zr::recover {

// The checks run in this order, so a run that failed and was also stopped counts as Failed, and a
// stopped run counts as Stopped even with an output path. NotReached never comes from here; it can
// only be added directly.
ArchiveOutcome OutcomeOf(const RecoverySummary& summary) {
    if (summary.failure != RecoverError::None)
        return ArchiveOutcome::Failed;
    if (summary.stopped)
        return ArchiveOutcome::Stopped;
    if (summary.outputPath.empty())
        return ArchiveOutcome::NothingToSave;
    return summary.Complete() ? ArchiveOutcome::SavedWhole : ArchiveOutcome::SavedWithDamage;
}

const char* OutcomeWords(ArchiveOutcome outcome) {
    switch (outcome) {
    case ArchiveOutcome::SavedWhole:
        return "saved whole";
    case ArchiveOutcome::SavedWithDamage:
        return "saved with damage";
    case ArchiveOutcome::NothingToSave:
        return "nothing to save";
    case ArchiveOutcome::Failed:
        return "failed";
    case ArchiveOutcome::Stopped:
        return "stopped";
    case ArchiveOutcome::NotReached:
        return "not reached";
    }
    // Only a value outside the enumeration, such as one cast from an out-of-range integer, gets
    // here.
    return "";
}

// When each archive is added once, this sum equals the batch's size.
int BatchOutcome::Total() const {
    return std::accumulate(m_counts.begin(), m_counts.end(), 0);
}

// Counts {0,0,0,0,1,4} give "stopped 1, not reached 4": zero counts are skipped, and the separator
// goes only between words.
std::string BatchOutcome::Line() const {
    std::string line;
    for (std::size_t i = 0; i < kArchiveOutcomes; ++i) {
        if (m_counts[i] == 0)
            continue;
        if (!line.empty())
            line += ", ";
        line += OutcomeWords(static_cast<ArchiveOutcome>(i));
        line += ' ' + std::to_string(m_counts[i]);
    }
    return line.empty() ? "none" : line;
}

} // namespace zr::recover
