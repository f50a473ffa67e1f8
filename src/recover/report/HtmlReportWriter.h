// The recovery report to look at: one HTML file that needs nothing else (inline SVG and CSS, no script, nothing
// fetched), with the diagnosis first, a map of the archive's bytes drawn to scale and coloured by what each stretch
// is, the totals and a table of the entries. The table stops after kTableRows entries, so a report of millions of
// entries stays light; the text report lists them all.
#pragma once

#include "recover/io/OutputFile.h"
#include "recover/report/ArchiveMap.h"
#include "recover/walk/RunReport.h"

#include <string>
#include <vector>

namespace zr::recover {

class HtmlReportWriter : public RunReport {
public:
    static constexpr int kTableRows = 10000;

    // map: filled while the run goes and complete when End is called.
    HtmlReportWriter(OutputFile& file, const ArchiveMap& map) : m_file(file), m_map(map) {}

    void Begin(const std::string& archivePath, OutputForm mode) override;
    void Entry(const EntryReport& entry) override;
    void End(const RecoverySummary& summary, std::int64_t otherSignatures) override;

    // The name and colour of a kind of stretch, as the map's legend shows them.
    static const char* KindName(StretchKind kind);
    static const char* KindColour(StretchKind kind);

private:
    void Write(const std::string& text);
    std::string Diagnosis(const RecoverySummary& summary) const;
    std::string Map() const;
    std::string Totals(const RecoverySummary& summary) const;
    std::string Table() const;

    OutputFile& m_file;
    const ArchiveMap& m_map;
    std::string m_archive;
    OutputForm m_mode = OutputForm::RepairedArchive;
    std::vector<std::string> m_rows; // the table's first rows, as HTML
    std::int64_t m_entries = 0;
};

} // namespace zr::recover
