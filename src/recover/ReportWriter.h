// The recovery report: one line per entry (name, method, sizes, status and why) and the totals, written as the
// run goes, into a file that is named only when the run ends.
#pragma once

#include "recover/EntryHeader.h"
#include "recover/EntryOutcome.h"
#include "recover/OutputFile.h"
#include "recover/RecoveryRequest.h"
#include "recover/RecoverySummary.h"

#include <string>

namespace zr::recover {

class ReportWriter {
public:
    explicit ReportWriter(OutputFile& file) : m_file(file) {}

    void Begin(const std::string& archivePath, OutputForm mode);
    // note: what became of the entry ("saved as ...", "left out of the repaired archive").
    void Entry(int number, const EntryHeader& header, const EntryOutcome& outcome, const std::string& note);
    void End(const RecoverySummary& summary, std::int64_t otherSignatures);

private:
    void Line(const std::string& text);

    OutputFile& m_file;
    OutputForm m_mode = OutputForm::RepairedArchive;
};

} // namespace zr::recover
