// Which lost part each failed entry ran into.
#include "recover/report/PartTally.h"

#include <algorithm>

namespace zr::recover {

PartTally::PartTally(const VolumeLayout& layout) : m_layout(layout), m_damaged(layout.parts.size(), 0) {}

long PartTally::PartOf(std::int64_t from, std::int64_t to, bool readError) const {
    const std::vector<std::size_t> touched = m_layout.PartsLostIn(from, to);
    if (!touched.empty())
        return static_cast<long>(touched.front());
    // A missing last part takes no room in the stream: what runs to the stream's end ran into it.
    const VolumePart& last = m_layout.parts.back();
    if (!last.Whole() && last.length == 0 && to >= last.start)
        return static_cast<long>(m_layout.parts.size() - 1);
    if (!readError)
        return -1;
    // Where the data's end is not known, a read error is the first stretch lost after the header.
    const std::vector<std::size_t> after = m_layout.PartsLostIn(from, m_layout.parts.back().End() + 1);
    return after.empty() ? -1 : static_cast<long>(after.front());
}

void PartTally::Entry(const EntryReport& entry) {
    const EntryOutcome& outcome = entry.outcome;
    if (outcome.status == EntryStatus::Verified || m_layout.parts.empty())
        return;
    const std::int64_t from = entry.header.offset;
    // A header inside a lost stretch was never read: the entry is counted as lost, from the central directory.
    if (!m_layout.PartsLostIn(from, from + 1).empty())
        return;
    const std::int64_t to =
        outcome.extentKnown
            ? outcome.recordEnd
            : std::max({from + 1, outcome.dataStart + static_cast<std::int64_t>(entry.header.compressedSize),
                        outcome.failedAt + 1});
    const bool cutOff = outcome.reason == EntryReason::CutOff || outcome.reason == EntryReason::HeaderCutOff;
    const long part = PartOf(from, cutOff ? m_layout.parts.back().End() : to, outcome.reason == EntryReason::ReadError);
    if (part >= 0)
        ++m_damaged[static_cast<std::size_t>(part)];
}

void PartTally::Finish(const CentralDirectory& central, RecoverySummary& summary) const {
    std::vector<int> lost(m_layout.parts.size(), 0);
    for (const CentralEntry* entry : central.Unmatched()) {
        if (entry->localOffset < 0)
            continue;
        const std::vector<std::size_t> touched = m_layout.PartsLostIn(entry->localOffset, entry->localOffset + 1);
        if (!touched.empty())
            ++lost[touched.front()];
    }
    for (std::size_t i = 0; i < m_layout.parts.size(); ++i) {
        const VolumePart& part = m_layout.parts[i];
        if (part.Whole()) {
            summary.partsRead.push_back(part.name);
            continue;
        }
        LostPart out;
        out.place = i;
        out.name = part.name;
        out.problem = PartProblem(part.state);
        out.lengthKnown = part.lengthKnown;
        out.entriesLost = central.Found() ? lost[i] : -1;
        out.entriesDamaged = m_damaged[i];
        summary.partsLost.push_back(std::move(out));
    }
}

} // namespace zr::recover
