// The save operation: the archives of a job recovered side by side on worker threads (two at a time on two
// cores), the page shown each step, and the page handed the results in list order at the end. Before a run over
// several archives it looks for encrypted entries and asks for each such archive's password at once.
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
    // The archives that hold encrypted entries are found and their passwords asked for before anything runs, so
    // that the run never waits for a person; false when the run was stopped meanwhile.
    bool AskPasswordsUpFront();
    std::vector<recover::RecoveryRequest> Requests();
    // How many archives of the list, from its start, the batch reached: those it began and the refused ones
    // before the first it did not begin.
    std::size_t Reached() const;
    // The batch's calls as an archive begins and ends, on the thread that runs it.
    recover::RecoveryProgress* Begin(std::size_t index);
    void End(std::size_t index, const recover::RecoverySummary& summary);
    // Points the page's label and lower bar at the oldest archive under way, if they follow another; under m_lock.
    void FollowOldest(bool finishedChanged);
    // Asks the page for the password of an archive's encrypted entries; the keeper asks once per save.
    std::optional<recover::Password> AskPassword(const std::string& archive);
    // The output and the report of a zip file whose run was stopped, so that only finished ones remain.
    static void DiscardOutput(recover::RecoverySummary& summary);

    ::COlveskSaveFilesDlg& m_page;
    SaveJob m_job;
    const std::atomic<int>& m_running;

    std::mutex m_lock;
    std::vector<SaveResult> m_results;                     // by list position
    std::vector<std::size_t> m_runIndex;                   // the list position of each request the batch runs
    std::vector<std::unique_ptr<SaveProgress>> m_progress; // by list position, made as each begins
    std::set<std::size_t> m_underWay;
    std::size_t m_begun = 0;
    int m_finished = 0;
    // The archive the page follows; written on the UI thread only, so that its progress and its label agree.
    std::atomic<std::size_t> m_followed{SaveProgress::kNone};
    SaveProgress::Pace m_pace;

    // One archive: asked at its first encrypted entry. Several: each archive's own keeper, given its password up
    // front (none for those without encrypted entries or skipped).
    recover::PasswordKeeper m_passwords;
    std::vector<std::unique_ptr<recover::PasswordKeeper>> m_keepers; // by list position
};

} // namespace zr
