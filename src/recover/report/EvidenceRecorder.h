// Gathers the evidence of damage as the entries are reported: the corrections made, where entries lie against
// where the central directory says, what lies between and after them, zeroed blocks in the entries that failed.
// Also marks each stretch on the archive map. The diagnosis and the map are read after the walk, before the other
// reports end.
#pragma once

#include "format/ByteSource.h"
#include "recover/entry/CentralDirectory.h"
#include "recover/report/ArchiveMap.h"
#include "recover/report/DamageEvidence.h"
#include "recover/report/ZeroedBlocks.h"
#include "recover/walk/RunReport.h"

#include <optional>
#include <vector>

namespace zr::recover {

class EvidenceRecorder : public RunReport {
public:
    EvidenceRecorder(ByteSource& source, const CentralDirectory& central);

    void Begin(const std::string&, OutputForm) override {}
    void Entry(const EntryReport& entry) override;
    // Nothing: Finish, called before the reports end, takes the totals.
    void End(const RecoverySummary&, std::int64_t) override {}

    // Takes what the walk found at the end (unreadable stretches, the end record) and closes the evidence.
    void Finish(const RecoverySummary& summary);

    const DamageEvidence& Evidence() const { return m_evidence; }
    const ArchiveMap& Map() const { return m_map; }

private:
    // An entry whose record end is not known yet: the next header or the end of the archive closes it.
    struct Open {
        std::int64_t offset = 0;
        StretchKind kind = StretchKind::Verified;
        bool failed = false;
    };
    struct Shift {
        std::int64_t delta = 0; // where the header is, less where the central directory says
        std::int64_t at = 0;    // the first header so
        int count = 0;
    };

    void Close(std::int64_t end);
    void Stretch(std::int64_t first, std::int64_t end, StretchKind kind, bool failed);
    void Gap(std::int64_t first, std::int64_t end);
    void Corrections(const EntryOutcome& outcome, std::int64_t at);
    void Flip(std::int64_t at);
    void Placement(const EntryHeader& header);
    void Shifts();
    void Lead();
    void Tail();

    ByteSource& m_source;
    const CentralDirectory& m_central;
    DamageEvidence m_evidence;
    ArchiveMap m_map;
    ZeroedBlocks m_zeros;
    std::optional<Open> m_open;
    std::int64_t m_end = -1; // where the last entry's record ends, once known
    std::vector<Shift> m_shifts;
    bool m_shiftsCut = false; // too many runs were kept: the headers say nothing clear
};

} // namespace zr::recover
