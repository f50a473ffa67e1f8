// The recovery report: one line per entry (name, method, sizes, status and why) and the totals, written as the
// run goes, into a file that is named only when the run ends.
#pragma once

#include "recover/io/OutputFile.h"
#include "recover/walk/RunReport.h"

#include <string>

namespace zr::recover {

class ReportWriter : public RunReport {
public:
    explicit ReportWriter(OutputFile& file) : m_file(file) {}

    void Begin(const std::string& archivePath, OutputForm mode) override;
    void Entry(const EntryReport& entry) override;
    void End(const RecoverySummary& summary, std::int64_t otherSignatures) override;

    // The bytes of the heading (archive and mode), after which the diagnosis goes.
    std::uint64_t HeadingSize() const { return m_headingSize; }

private:
    void Line(const std::string& text);

    OutputFile& m_file;
    OutputForm m_mode = OutputForm::RepairedArchive;
    std::uint64_t m_headingSize = 0;
};

} // namespace zr::recover
