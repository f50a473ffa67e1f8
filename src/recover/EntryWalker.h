// Goes through the candidate offsets in order: reads each header, leaves out headers inside an entry already
// taken whole and chance signatures, hands the rest to the mode's handler, and reports every entry.
#pragma once

#include "format/ByteSource.h"
#include "recover/CandidateSource.h"
#include "recover/CentralDirectory.h"
#include "recover/EntryHandler.h"
#include "recover/ProgressMeter.h"
#include "recover/RecoverySummary.h"
#include "recover/ReportWriter.h"

namespace zr::recover {

class EntryWalker {
public:
    // central: the archive's own directory, matched to the headers found and marked as it goes.
    EntryWalker(ByteSource& source, ProgressMeter& meter, ReportWriter& report, CentralDirectory& central)
        : m_source(source), m_meter(meter), m_report(report), m_central(central) {}

    // Counts into summary and sets its stopped flag. Raises RecoverFailure and SourceReadError.
    void Walk(CandidateSource& candidates, EntryHandler& handler, RecoverySummary& summary);

    // After the walk: what the central directory names that was not recovered, into summary.
    void Missing(RecoverySummary& summary) const;

    // Signatures found in the raw bytes that were not entries: chance matches and false headers.
    std::int64_t OtherSignatures() const { return m_otherSignatures; }

private:
    void Count(const EntryOutcome& outcome, RecoverySummary& summary);
    // The header at offset as it was before a text-mode transfer, when it reads plausibly so.
    bool ReadAfterTextTransfer(std::int64_t offset, EntryHeader& header);

    ByteSource& m_source;
    ProgressMeter& m_meter;
    ReportWriter& m_report;
    CentralDirectory& m_central;
    int m_centralRecovered = 0; // entries the directory names that verified
    std::int64_t m_otherSignatures = 0;
};

} // namespace zr::recover
