// Counts, for each part of a split archive that could not be read whole, the entries that ran into it (as the run
// tells them) and the entries the central directory places in it that were never found.
#pragma once

#include "format/VolumeLayout.h"
#include "recover/RecoverySummary.h"
#include "recover/entry/CentralDirectory.h"
#include "recover/walk/RunReport.h"

#include <vector>

namespace zr::recover {

class PartTally : public RunReport {
public:
    explicit PartTally(const VolumeLayout& layout);

    void Begin(const std::string&, OutputForm) override {}
    void Entry(const EntryReport& entry) override;
    void End(const RecoverySummary&, std::int64_t) override {}

    // The parts read and lost into summary, the lost entries counted from what central left unmatched.
    void Finish(const CentralDirectory& central, RecoverySummary& summary) const;

private:
    // The lost part an entry that failed over [from, to) ran into; -1 for none.
    long PartOf(std::int64_t from, std::int64_t to, bool readError) const;

    const VolumeLayout& m_layout;
    std::vector<int> m_damaged; // by part
};

} // namespace zr::recover
