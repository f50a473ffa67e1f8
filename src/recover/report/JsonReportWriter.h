// The recovery report for scripts: one JSON object with the archive, an array of one object per entry and the
// totals, written entry by entry as the run goes (a large archive's report is never held whole in memory).
#pragma once

#include "recover/io/OutputFile.h"
#include "recover/walk/RunReport.h"

#include <string>

namespace zr::recover {

class JsonReportWriter : public RunReport {
public:
    explicit JsonReportWriter(OutputFile& file) : m_file(file) {}

    // The folder the recovered files go into, once it is made; an entry's "output" is its path below it.
    void FilesIn(const std::string& folder);

    void Begin(const std::string& archivePath, OutputForm mode) override;
    void Entry(const EntryReport& entry) override;
    void End(const RecoverySummary& summary, std::int64_t otherSignatures) override;

private:
    void Write(const std::string& text);

    OutputFile& m_file;
    std::string m_filesIn;
    bool m_firstEntry = true;
};

} // namespace zr::recover
