// Hands what a run tells to each of several reports (the text report, and the JSON report when asked for).
#pragma once

#include "recover/walk/RunReport.h"

#include <vector>

namespace zr::recover {

class ReportSet : public RunReport {
public:
    void Add(RunReport& report) { m_reports.push_back(&report); }

    void Begin(const std::string& archivePath, OutputForm mode) override {
        for (RunReport* report : m_reports)
            report->Begin(archivePath, mode);
    }
    void Entry(const EntryReport& entry) override {
        for (RunReport* report : m_reports)
            report->Entry(entry);
    }
    void End(const RecoverySummary& summary, std::int64_t otherSignatures) override {
        for (RunReport* report : m_reports)
            report->End(summary, otherSignatures);
    }

private:
    std::vector<RunReport*> m_reports;
};

} // namespace zr::recover
