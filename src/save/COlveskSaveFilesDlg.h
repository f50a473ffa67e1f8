// The save page: where the output goes (a chosen folder or each archive's own), and Save, which recovers the
// listed entries on a worker thread while the page shows its progress.
#pragma once

#include "app/InputMode.h"
#include "frame/WizardPage.h"
#include "save/SaveJob.h"

#include <QStringList>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;

class COlveskSaveFilesDlg : public zr::WizardPage {
    Q_OBJECT

public:
    static constexpr int kTemplate = 132;
    static constexpr int kInfo = 1008;
    static constexpr int kStop = 1009;
    static constexpr int kBack = 1010;
    static constexpr int kBrowse = 1011;
    static constexpr int kOriginalFolder = 1012;
    static constexpr int kEntryLabel = 1013;
    static constexpr int kArchivesBar = 1014;
    static constexpr int kDestination = 1016;
    static constexpr int kEntryBar = 1017;
    static constexpr int kArchiveLabel = 1028;
    static constexpr int kHome = 1031;
    static constexpr int kWait = 1032;
    static constexpr int kSave = 1034;

    // listedOffsets: the local header offsets of the entries the scan of the one archive listed; none when the
    // archive was not scanned, and the run then searches it itself.
    explicit COlveskSaveFilesDlg(zr::WizardPage* creator,
                                 std::optional<std::vector<std::int64_t>> listedOffsets = std::nullopt);

    // The zip files of a run over a list, in the list's order, as the multiple-files page hands them over at Next.
    void SetArchives(QStringList archives) { m_arrArchives = std::move(archives); }
    const QStringList& Archives() const { return m_arrArchives; }

    void OnSave();

    // The save workers' steps, each run on the UI thread while the worker waits.
    // The archive the label and the lower bar follow (index from 0 in the list of count).
    void ShowArchive(int index, int count, const QString& path);
    // The upper bar counts the archives finished.
    void ShowFinished(int finished);
    void ShowEntry(const QString& name);
    // Moves the bar of the archive followed; values of 0 or less change nothing.
    void ShowEntryProgress(int perMille);
    // The password of the save's encrypted entries, asked once; none: leave them closed.
    std::optional<QString> AskPassword(const QString& archive);
    // Before a run over several zip files: the look for encrypted entries (index from 0 of count), then the
    // password of each zip file that holds some, in order (empty: its encrypted entries stay closed).
    void ShowLooking(int index, int count);
    std::vector<QString> AskPasswords(const QStringList& archives);
    // summaryReport: the summary of a run over several zip files; empty when there is none (summaryFolder: where it
    // was to go).
    void EndSave(zr::recover::OutputForm mode, int archives, const std::vector<zr::SaveResult>& results,
                 const QString& summaryReport = QString(), const QString& summaryFolder = QString());

private:
    void OnInitDialog();
    void OnOriginalFolder();
    void OnInfo();
    void OnBrowse();

    // The job of this press of Save; none when a destination was refused (the message has been shown).
    std::optional<zr::SaveJob> MakeJob();
    bool AcceptDestination(const QString& folder);
    // Each zip file's own folder: those that cannot be written are named, and the user may go on without their
    // zip files; false when the save is not to run.
    bool AcceptOwnFolders(zr::SaveJob& job);
    // Where the summary of a run over several zip files goes: the chosen folder, else the folder above all the zip
    // files when it can be written, else one the user picks; empty when the user cancels.
    QString SummaryFolder(const zr::SaveJob& job, bool own);
    // Zip files whose encrypted entries the password did not open can be saved once more, with new passwords.
    void OfferRetry(const std::vector<zr::SaveResult>& results);
    void StartSave(zr::SaveJob job);
    void ShowRunningLook(int archives);
    void RestoreIdleState();

    QAbstractButton* m_btnSave;
    QCheckBox* m_chkOriginalFolder;
    QLineEdit* m_edtDestination;
    QProgressBar* m_prgArchives;
    QLabel* m_stcArchive;
    zr::InputMode m_nInputMode;
    QString m_strZipPath;
    QStringList m_arrArchives; // multiple mode
    QLabel* m_stcWait;
    QProgressBar* m_prgEntry;
    QLabel* m_stcEntry;
    QAbstractButton* m_btnBrowse;
    QAbstractButton* m_btnInfo;
    std::optional<std::vector<std::int64_t>> m_listedOffsets;
    int m_nFinished = 0;    // archives finished in this run
    bool m_bOwn = false;    // the run saves into the zip files' own folders
    QString m_strSummaryAt; // the summary folder of the run

    // Save workers between their start and their last change of the running flag. A worker told to stop may
    // still be finishing while the user opens a new save page; Save is refused until it has ended, so that its end
    // never lowers the flag of a new run.
    static int s_nActiveRuns;
};
