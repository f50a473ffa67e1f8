// The save operation: the archives of a job recovered side by side on worker threads (two at a time on two
// cores), the page shown each step, and the page handed the results in list order at the end.
#pragma once

#include "recover/Password.h"
#include "recover/PasswordKeeper.h"
#include "recover/RecoveryProgress.h"
#include "recover/RecoveryRequest.h"
#include "save/SaveJob.h"
#include "save/SaveProgress.h"

#include <QString>

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

class COlveskSaveFilesDlg;

namespace zr {

class SaveOperation {
public:
    // On the UI thread. running: the program's running flag; 0 stops the run between and inside entries.
    SaveOperation(::COlveskSaveFilesDlg& page, SaveJob job, const std::atomic<int>& running);

    // On a worker thread. Ends with the page's EndSave, the last use of the page but its release.
    void Run();

private:
    std::vector<recover::RecoveryRequest> Requests();
    // The batch's calls as an archive begins and ends, on the thread that runs it.
    recover::RecoveryProgress* Begin(std::size_t index);
    void End(std::size_t index, const recover::RecoverySummary& summary);
    // Points the page's label and lower bar at the oldest archive under way, if they follow another; under m_lock.
    void FollowOldest(bool finishedChanged);
    // Asks the page for the password of an archive's encrypted entries; the keeper asks once per save.
    std::optional<recover::Password> AskPassword(const std::string& archive);
    // The output and the report of a zip file whose run was stopped, so that only finished ones remain.
    static void DiscardOutput(recover::RecoverySummary& summary);
    QString SummaryFolder() const;

    ::COlveskSaveFilesDlg& m_page;
    SaveJob m_job;
    const std::atomic<int>& m_running;

    std::mutex m_lock;
    std::vector<SaveResult> m_results;                     // by list position
    std::vector<std::unique_ptr<SaveProgress>> m_progress; // by list position, made as each begins
    std::set<std::size_t> m_underWay;
    std::size_t m_begun = 0;
    int m_finished = 0;
    // The archive the page follows; written on the UI thread only, so that its progress and its label agree.
    std::atomic<std::size_t> m_followed{SaveProgress::kNone};
    SaveProgress::Pace m_pace;

    // Asked at the first encrypted entry; the answer serves every archive of the job.
    recover::PasswordKeeper m_passwords;
};

} // namespace zr
