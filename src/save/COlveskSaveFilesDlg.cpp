// The save page: where the output goes, and Save, which recovers the listed entries on a worker thread.
#include "save/COlveskSaveFilesDlg.h"

#include "app/COlveskArchiveRepProjApp.h"
#include "platform/DesktopCalls.h"
#include "platform/MessageBoxCodes.h"
#include "save/ArchivePasswordsDialog.h"
#include "save/DestinationCheck.h"
#include "save/ListFolders.h"
#include "save/PasswordDialog.h"
#include "save/SaveMessage.h"
#include "save/SaveOperation.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

#include <algorithm>
#include <memory>

// Counts the saves that StartSave began and RestoreIdleState has not yet ended, shared by every
// instance of the page. OnSave refuses a new run while it is above zero.
int COlveskSaveFilesDlg::s_nActiveRuns = 0;

namespace {
// Scale of the entry bar. The archives bar counts kPerMille per archive, so three archives give it
// a range of 0 to 3000.
constexpr int kPerMille = 1000;
} // namespace

COlveskSaveFilesDlg::COlveskSaveFilesDlg(zr::WizardPage* creator,
                                         std::optional<std::vector<std::int64_t>> listedOffsets)
    : WizardPage(kTemplate, creator), m_btnSave(Control<QAbstractButton>(kSave)),
      m_chkOriginalFolder(Control<QCheckBox>(kOriginalFolder)), m_edtDestination(Control<QLineEdit>(kDestination)),
      m_prgArchives(Control<QProgressBar>(kArchivesBar)), m_stcArchive(Control<QLabel>(kArchiveLabel)),
      m_nInputMode(zr::InputMode::None), m_stcWait(Control<QLabel>(kWait)),
      m_prgEntry(Control<QProgressBar>(kEntryBar)), m_stcEntry(Control<QLabel>(kEntryLabel)),
      m_btnBrowse(Control<QAbstractButton>(kBrowse)), m_btnInfo(Control<QAbstractButton>(kInfo)),
      m_listedOffsets(std::move(listedOffsets)) {
    // The app-wide counter starts at 0 here. OnSave takes a value of 1 as a run still going, and
    // each SaveOperation is handed this same counter.
    theApp.m_nRunning.store(0, std::memory_order_relaxed);
    OnCommand(kOriginalFolder, this, &COlveskSaveFilesDlg::OnOriginalFolder);
    OnCommand(kInfo, this, &COlveskSaveFilesDlg::OnInfo);
    OnCommand(kBrowse, this, &COlveskSaveFilesDlg::OnBrowse);
    OnCommand(kSave, this, &COlveskSaveFilesDlg::OnSave);
    // Called only after the commands are wired, it hides the progress controls and copies the
    // input mode and archive path from the app, so later changes there do not reach this page.
    OnInitDialog();
}

// The page sets no range on its bars: the save operation does when it shows them.
void COlveskSaveFilesDlg::OnInitDialog() {
    m_stcWait->hide();
    for (QProgressBar* bar : {m_prgArchives, m_prgEntry}) {
        bar->setValue(bar->minimum());
        bar->hide();
    }
    m_stcArchive->hide();
    m_stcEntry->hide();
    m_nInputMode = theApp.m_nInputMode;
    m_strZipPath = theApp.m_strZipPath;
    theApp.RemoveTempDir();
}

// The edit keeps its text while it is disabled.
void COlveskSaveFilesDlg::OnOriginalFolder() {
    const bool own = m_chkOriginalFolder->isChecked();
    m_edtDestination->setEnabled(!own);
    m_btnBrowse->setEnabled(!own);
}

void COlveskSaveFilesDlg::OnInfo() {
    m_btnInfo->setToolTip(Text(QStringLiteral("infoClicked")));
    ExplainFromKeyboard(m_btnInfo);
}

// A cancelled browser, or a choice that is not an existing folder once trimmed, leaves the edit as it was.
void COlveskSaveFilesDlg::OnBrowse() {
    if (IsBusy(QStringLiteral("browse")))
        return;
    const QString folder = zr::BrowseForFolder(this, Text(QStringLiteral("browseTitle"))).trimmed();
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        m_edtDestination->setText(folder);
}

// Zero or negative progress is ignored, which leaves the reset to ShowArchive. The upper bar adds
// the finished archives: with two done and this one at 450, it shows 2450, and a value above
// kPerMille counts only as one whole archive there.
void COlveskSaveFilesDlg::ShowEntryProgress(int perMille) {
    if (perMille <= 0)
        return;
    m_prgEntry->setValue(perMille);
    m_prgArchives->setValue(m_nFinished * kPerMille + std::min(perMille, kPerMille));
}

void COlveskSaveFilesDlg::OnSave() {
    // Both counters are checked: the app's counter at 1, or a run of this page type that has not
    // yet ended.
    if (theApp.m_nRunning.load(std::memory_order_relaxed) == 1 || s_nActiveRuns > 0) {
        zr::ShowMessageBox(this, Text(QStringLiteral("previousRun")), AppTitle(), zr::MB_ICONINFORMATION);
        return;
    }
    std::optional<zr::SaveJob> job = MakeJob();
    // A job with no archives, as with no input mode, starts nothing and shows nothing.
    if (job && !job->items.empty())
        StartSave(std::move(*job));
}

std::optional<zr::SaveJob> COlveskSaveFilesDlg::MakeJob() {
    QStringList archives;
    if (m_nInputMode == zr::InputMode::Single)
        archives << m_strZipPath;
    else if (m_nInputMode == zr::InputMode::Multiple)
        archives = m_arrArchives;
    const bool own = m_chkOriginalFolder->isChecked();
    const QString chosen = m_edtDestination->text();
    // When the archives' own folders are chosen, the edit's text is not checked at all, even
    // though the edit keeps it.
    if (!own && !AcceptDestination(chosen))
        return std::nullopt;
    zr::SaveJob job;
    job.severalArchives = m_nInputMode == zr::InputMode::Multiple;
    job.mode = theApp.m_nRecoveryMode == zr::ScanMode::Advanced ? zr::recover::OutputForm::RecoveredFiles
                                                                : zr::recover::OutputForm::RepairedArchive;
    for (const QString& archive : archives) {
        zr::SaveItem item;
        item.archivePath = archive;
        // Every item shares the one typed folder, made absolute, while with own folders each item
        // gets its archive's folder.
        item.destinationFolder = own ? QFileInfo(archive).absolutePath() : QFileInfo(chosen).absoluteFilePath();
        // A single archive's own folder must pass the check, and a failure cancels the job;
        // several own folders are weighed together by AcceptOwnFolders instead.
        if (own && m_nInputMode == zr::InputMode::Single && !AcceptDestination(item.destinationFolder))
            return std::nullopt;
        // Only a single archive carries the offsets listed on the page.
        if (m_nInputMode == zr::InputMode::Single)
            item.headerOffsets = m_listedOffsets;
        job.items.push_back(std::move(item));
    }
    // A summary folder is found only for several archives, and an empty one, as from a cancelled
    // browser, cancels the job.
    if (job.severalArchives && !job.items.empty()) {
        if (own && !AcceptOwnFolders(job))
            return std::nullopt;
        job.summaryFolder = SummaryFolder(job, own);
        if (job.summaryFolder.isEmpty())
            return std::nullopt;
    }
    m_bOwn = own;
    // The summary folder is kept for OfferRetry, which builds its own job around it.
    m_strSummaryAt = job.summaryFolder;
    return job;
}

// If every item's folder is refused, the user is told and the job ends. If only some are, a yes
// keeps all the items in the job and marks each refused one with a refusal text.
bool COlveskSaveFilesDlg::AcceptOwnFolders(zr::SaveJob& job) {
    QStringList folders;
    for (const zr::SaveItem& item : job.items)
        folders << item.destinationFolder;
    const zr::ListFolders check(folders);
    const QStringList refused = check.Refused();
    if (refused.isEmpty())
        return true;
    // The message lists at most SaveMessage::kListedArchives folders, plus one more line that
    // counts the rest.
    QStringList shown = refused.mid(0, zr::SaveMessage::kListedArchives);
    if (refused.size() > shown.size())
        shown << Text(QStringLiteral("andMoreFolders")).arg(refused.size() - shown.size());
    const bool none = std::all_of(job.items.begin(), job.items.end(),
                                  [&](const zr::SaveItem& item) { return check.IsRefused(item.destinationFolder); });
    if (none) {
        zr::ShowMessageBox(this, Text(QStringLiteral("noFolderWritable")).arg(shown.join(u'\n')), AppTitle(),
                           zr::MB_ICONINFORMATION);
        return false;
    }
    if (zr::ShowMessageBox(this, Text(QStringLiteral("foldersNotWritable")).arg(shown.join(u'\n')), AppTitle(),
                           zr::MB_YESNO | zr::MB_ICONQUESTION) != zr::IDYES)
        return false;
    for (zr::SaveItem& item : job.items) {
        if (check.IsRefused(item.destinationFolder))
            item.refusal = Text(QStringLiteral("folderRefused")).arg(item.destinationFolder);
    }
    return true;
}

QString COlveskSaveFilesDlg::SummaryFolder(const zr::SaveJob& job, bool own) {
    // Without own folders every item has the same destination, so the first item's folder serves.
    if (!own)
        return job.items.front().destinationFolder;
    QStringList folders;
    for (const zr::SaveItem& item : job.items)
        folders << item.destinationFolder;
    // With own folders their common folder is used when it passes the check. Otherwise the user
    // browses until a folder passes or the browser is cancelled, which returns empty and cancels
    // the job.
    const QString common = zr::ListFolders::CommonFolder(folders);
    if (zr::CheckDestination(common) == zr::DestinationProblem::None)
        return common;
    while (true) {
        const QString folder = zr::BrowseForFolder(this, Text(QStringLiteral("summaryTitle")).arg(common)).trimmed();
        if (folder.isEmpty() || AcceptDestination(folder))
            return folder;
    }
}

// Shows why nothing can be saved into folder, if so.
bool COlveskSaveFilesDlg::AcceptDestination(const QString& folder) {
    QString text;
    switch (zr::CheckDestination(folder)) {
    case zr::DestinationProblem::None:
        return true;
    case zr::DestinationProblem::Empty:
        text = Text(QStringLiteral("noDestination"));
        break;
    case zr::DestinationProblem::NotFolder:
        text = Text(QStringLiteral("notFolder")).arg(folder);
        break;
    case zr::DestinationProblem::NotWritable:
        text = Text(QStringLiteral("notWritable")).arg(folder);
        break;
    }
    zr::ShowMessageBox(this, text, AppTitle(), zr::MB_ICONINFORMATION);
    return false;
}

// The running look and the flag are set here, on the UI thread, so that no click between this press and the
// worker's start can navigate away or start a second run.
void COlveskSaveFilesDlg::StartSave(zr::SaveJob job) {
    ShowRunningLook(static_cast<int>(job.items.size()));
    ++s_nActiveRuns;
    // The operation gets the page and the app's running counter, and its ownership moves into the
    // worker's closure.
    auto operation = std::make_unique<zr::SaveOperation>(*this, std::move(job), theApp.m_nRunning);
    // RestoreIdleState also lowers s_nActiveRuns, which balances the increment above.
    if (!StartHeldWorker(WorkerKind::Writes, [operation = std::move(operation)] { operation->Run(); }))
        RestoreIdleState(); // no thread could be started: nothing ran
}

void COlveskSaveFilesDlg::ShowRunningLook(int archives) {
    ShowBusyLook(m_btnSave);
    // The upper bar runs over every archive's entries, so a save of one archive moves it too.
    m_prgArchives->setRange(0, archives * kPerMille);
    m_prgArchives->setValue(0);
    // The finished count restarts at 0, so ShowEntryProgress counts from the first archive.
    m_nFinished = 0;
    // The destination is fixed for the run.
    for (QWidget* control : std::initializer_list<QWidget*>{m_chkOriginalFolder, m_edtDestination, m_btnBrowse})
        control->setEnabled(false);
    m_prgEntry->setRange(0, kPerMille);
    m_prgEntry->setValue(0);
    for (QWidget* control : std::initializer_list<QWidget*>{m_prgArchives, m_stcArchive, m_prgEntry, m_stcEntry})
        control->show();
}

// index is zero-based and shown one-based, so index 0 of 3 reads as 1 of 3. The upper bar drops
// back to the finished archives' total, and the entry bar and label are cleared for the new
// archive.
void COlveskSaveFilesDlg::ShowArchive(int index, int count, const QString& path) {
    m_prgArchives->setValue(m_nFinished * kPerMille);
    m_stcArchive->setText(Text(QStringLiteral("archiveLabel")).arg(index + 1).arg(count).arg(path));
    m_prgEntry->setValue(0);
    m_stcEntry->clear();
}

void COlveskSaveFilesDlg::ShowFinished(int finished) {
    // The finished count becomes the base that ShowEntryProgress adds to.
    m_nFinished = finished;
    m_prgArchives->setValue(finished * kPerMille);
}

void COlveskSaveFilesDlg::ShowEntry(const QString& name) {
    m_stcEntry->setText(Text(QStringLiteral("entryLabel")).arg(name));
}

void COlveskSaveFilesDlg::ShowLooking(int index, int count) {
    // This uses the archive label with the same one-based numbering as ShowArchive.
    m_stcArchive->setText(Text(QStringLiteral("lookingLabel")).arg(index + 1).arg(count));
}

std::vector<QString> COlveskSaveFilesDlg::AskPasswords(const QStringList& archives) {
    // A prompt worded for one archive is used when the list holds only one.
    return zr::ArchivePasswordsDialog::Ask(
        this,
        {AppTitle(),
         Text(archives.size() > 1 ? QStringLiteral("passwordsPrompt") : QStringLiteral("passwordsPromptOne")),
         Text(QStringLiteral("passwordsSame")), Text(QStringLiteral("passwordOk")),
         Text(QStringLiteral("passwordSkip"))},
        archives);
}

std::optional<QString> COlveskSaveFilesDlg::AskPassword(const QString& archive) {
    return zr::PasswordDialog::Ask(this, {AppTitle(), Text(QStringLiteral("passwordPrompt")).arg(archive),
                                          Text(QStringLiteral("passwordOk")), Text(QStringLiteral("passwordSkip"))});
}

// Each call lowers s_nActiveRuns, so each call must follow exactly one StartSave.
void COlveskSaveFilesDlg::RestoreIdleState() {
    ShowIdleLook(m_btnSave);
    for (QProgressBar* bar : {m_prgArchives, m_prgEntry}) {
        bar->setValue(bar->minimum());
        bar->hide();
    }
    for (QLabel* label : {m_stcArchive, m_stcEntry}) {
        label->clear();
        label->hide();
    }
    m_chkOriginalFolder->setEnabled(true);
    // The destination edit and Browse come back enabled only if the own-folder box is unchecked.
    OnOriginalFolder();
    --s_nActiveRuns;
}

// The run is over before its message shows: the page is idle and the flag down while the user reads it.
void COlveskSaveFilesDlg::EndSave(zr::recover::OutputForm mode, int archives,
                                  const std::vector<zr::SaveResult>& results, const QString& summaryReport,
                                  const QString& summaryFolder) {
    RestoreIdleState();
    const zr::SaveMessage message =
        zr::SaveMessage::Compose(Template().texts, mode, archives, results, summaryReport, summaryFolder);
    // A summary to open comes before the folder. The yes/no question is asked only when there is
    // something to open, and the map is opened only after that first open succeeds.
    const QString toOpen = !message.summaryToOpen.isEmpty() ? message.summaryToOpen : message.folderToOpen;
    if (toOpen.isEmpty())
        zr::ShowMessageBox(this, message.text, AppTitle(), zr::MB_ICONINFORMATION);
    else if (zr::ShowMessageBox(this, message.text, AppTitle(), zr::MB_YESNO | zr::MB_ICONINFORMATION) == zr::IDYES) {
        if (!zr::OpenAddress(toOpen))
            zr::ShowMessageBox(this, Text(QStringLiteral("notOpened")).arg(toOpen), AppTitle(), zr::MB_ICONINFORMATION);
        else if (!message.mapToOpen.isEmpty() && !zr::OpenAddress(message.mapToOpen))
            zr::ShowMessageBox(this, Text(QStringLiteral("notOpened")).arg(message.mapToOpen), AppTitle(),
                               zr::MB_ICONINFORMATION);
    }
    // A retry is offered only after a run over several archives.
    if (archives > 1)
        OfferRetry(results);
}

void COlveskSaveFilesDlg::OfferRetry(const std::vector<zr::SaveResult>& results) {
    // The retry job takes the recovery mode from the app again and uses the summary folder that
    // MakeJob kept. It holds only the archives with at least one wrong password, each built from
    // its path and destination folder alone.
    zr::SaveJob job;
    job.severalArchives = true;
    job.mode = theApp.m_nRecoveryMode == zr::ScanMode::Advanced ? zr::recover::OutputForm::RecoveredFiles
                                                                : zr::recover::OutputForm::RepairedArchive;
    job.summaryFolder = m_strSummaryAt;
    for (const zr::SaveResult& result : results) {
        if (result.summary.wrongPassword > 0)
            job.items.push_back({result.archivePath, result.destinationFolder, std::nullopt, QString()});
    }
    // Nothing is asked when no archive had a wrong password or when no summary folder was kept.
    if (job.items.empty() || job.summaryFolder.isEmpty())
        return;
    const QString question =
        job.items.size() == 1
            ? Text(QStringLiteral("retryPasswordsOne")).arg(QFileInfo(job.items.front().archivePath).fileName())
            : Text(QStringLiteral("retryPasswords")).arg(job.items.size());
    if (zr::ShowMessageBox(this, question, AppTitle(), zr::MB_YESNO | zr::MB_ICONQUESTION) == zr::IDYES)
        StartSave(std::move(job));
}
