// The summary of a save over several zip files: each zip file's outcome, then the totals of the run.
#pragma once

#include "save/SaveJob.h"

#include <QString>

#include <vector>

namespace zr {

class RunSummaryReport {
public:
    static constexpr const char* kFileName = "zip-repair-summary.txt";

    // The report's text. items: every zip file of the job, in order; results: those that were started.
    static QString Text(recover::OutputForm mode, const std::vector<SaveItem>& items,
                        const std::vector<SaveResult>& results);
    // Writes the text into folder under a name no file has yet ("zip-repair-summary (2).txt", ...); the path
    // written, or empty when nothing could be written.
    static QString Write(const QString& folder, const QString& text);
};

} // namespace zr
