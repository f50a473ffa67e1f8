// Goes through the candidate offsets in order: reads each header, leaves out headers inside an entry already
// taken whole and chance signatures, hands the rest to the mode's handler, and reports every entry.
#pragma once

#include "format/ByteSource.h"
#include "recover/CandidateSource.h"
#include "recover/EntryHandler.h"
#include "recover/ProgressMeter.h"
#include "recover/RecoverySummary.h"
#include "recover/ReportWriter.h"

namespace zr::recover {

class EntryWalker {
public:
    EntryWalker(ByteSource& source, ProgressMeter& meter, ReportWriter& report)
        : m_source(source), m_meter(meter), m_report(report) {}

    // Counts into summary and sets its stopped flag. Raises RecoverFailure and SourceReadError.
    void Walk(CandidateSource& candidates, EntryHandler& handler, RecoverySummary& summary);

    // Signatures found in the raw bytes that did not look like entry headers.
    std::int64_t OtherSignatures() const { return m_otherSignatures; }

private:
    void Count(const EntryOutcome& outcome, RecoverySummary& summary);

    ByteSource& m_source;
    ProgressMeter& m_meter;
    ReportWriter& m_report;
    std::int64_t m_otherSignatures = 0;
};

} // namespace zr::recover
