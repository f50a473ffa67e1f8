// The save operation: the archives of a job recovered one after the other on a worker thread, the page shown
// each step, and the page handed the results at the end.
#pragma once

#include "recover/Password.h"
#include "save/SaveJob.h"

#include <QString>

#include <atomic>

class COlveskSaveFilesDlg;

namespace zr {

class SaveOperation {
public:
    // On the UI thread. running: the program's running flag; 0 stops the run between and inside entries.
    SaveOperation(::COlveskSaveFilesDlg& page, SaveJob job, const std::atomic<int>& running);

    // On the worker thread. Ends with the page's EndSave, the last use of the page but its release.
    void Run();

private:
    SaveResult SaveOne(const SaveItem& item);
    // Asks the page, once per save, at the first encrypted entry; the answer serves every archive of the job.
    std::optional<recover::Password> AskPassword(const QString& archive);
    // The output and the report of a zip file whose run was stopped, so that only finished ones remain.
    static void DiscardOutput(recover::RecoverySummary& summary);
    QString SummaryFolder() const;

    ::COlveskSaveFilesDlg& m_page;
    SaveJob m_job;
    const std::atomic<int>& m_running;
    std::string m_unexpectedError;
    bool m_passwordAsked = false;
    std::optional<recover::Password> m_password;
};

} // namespace zr
