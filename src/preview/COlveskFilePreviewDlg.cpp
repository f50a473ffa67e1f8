// The preview page: has the one chosen archive scanned at once and lists every entry its scan finds.
#include "preview/COlveskFilePreviewDlg.h"

#include "app/COlveskArchiveRepProjApp.h"
#include "format/ArchiveSource.h"
#include "platform/DesktopCalls.h"
#include "platform/MessageBoxCodes.h"
#include "preview/SavedName.h"
#include "save/COlveskSaveFilesDlg.h"
#include "scan/RecoveredEntries.h"
#include "scan/ScanEntryInfo.h"

#include <QAccessible>
#include <QLabel>
#include <QProgressBar>
#include <QTableView>

#include <utility>
#include <vector>

namespace {
// As long as a date of the Advanced scan gets: the longest weekday and month names, two-digit numbers.
const QString kLongestDateTime = QStringLiteral("Wednesday, September 28, 2022 12:00:00 PM");
} // namespace

COlveskFilePreviewDlg::SourceOpener& COlveskFilePreviewDlg::OpenSource() {
    static SourceOpener opener = [](const std::string& path) -> std::unique_ptr<zr::ByteSource> {
        // A part of a split archive opens with the parts beside it.
        return zr::OpenArchiveSource(path).source;
    };
    return opener;
}

COlveskFilePreviewDlg::COlveskFilePreviewDlg(zr::WizardPage* creator)
    : WizardPage(kTemplate, creator), m_pListView(Control<QTableView>(kList)), m_lstFiles(*m_pListView),
      m_recoveredRows(theApp.m_vecRecovered), m_progress(Control<QProgressBar>(kProgress)), m_hSmallImages(nullptr),
      m_stcWait(Control<QLabel>(kWait)), m_btnNext(Control<QAbstractButton>(kNext)),
      m_stcCount(Control<QLabel>(kCount)), m_stcCountCaption(Control<QLabel>(kCountCaption)),
      m_strArchivePath(theApp.m_strZipPath), m_nScanMode(theApp.m_nRecoveryMode),
      m_scan(new zr::PreviewScan(m_nScanMode, m_strArchivePath, OpenSource(), this)) {
    theApp.m_nRunning.store(0, std::memory_order_relaxed);
    connect(m_scan, &zr::PreviewScan::EntriesFound, this, &COlveskFilePreviewDlg::OnScanEntries);
    connect(m_scan, &zr::PreviewScan::Progressed, this, &COlveskFilePreviewDlg::OnScanProgress);
    connect(m_scan, &zr::PreviewScan::AdvancedScanned, this, &COlveskFilePreviewDlg::OnAdvancedScanned);
    connect(m_scan, &zr::PreviewScan::RowsListed, this, &COlveskFilePreviewDlg::OnRowsListed);
    connect(m_scan, &zr::PreviewScan::Unreadable, this,
            [this](const QString& problem) { Tell(Text(QStringLiteral("unreadable")).arg(problem)); });
    connect(m_scan, &zr::PreviewScan::NothingFound, this, [this] { Tell(Text(QStringLiteral("aborted"))); });
    connect(m_scan, &zr::PreviewScan::Ended, this, &COlveskFilePreviewDlg::OnScanEnded);
    OnInitDialog();
}

void COlveskFilePreviewDlg::OnInitDialog() {
    m_lstFiles.InsertColumn(Text(QStringLiteral("fileName")));
    m_lstFiles.InsertColumn(Text(QStringLiteral("compressedSize")));
    m_lstFiles.InsertColumn(Text(QStringLiteral("uncompressedSize")));
    if (m_nScanMode == zr::ScanMode::Advanced)
        m_lstFiles.InsertColumn(Text(QStringLiteral("dateTime")), kLongestDateTime);
    m_progress->setValue(0);
    m_progress->hide();
    m_stcWait->hide();
    m_hSmallImages = m_fileInfo.GetSmallImageList();
    m_lstFiles.Model().SetImageList(m_hSmallImages);
    m_lstFiles.Model().SetRows(
        m_nScanMode == zr::ScanMode::Advanced ? static_cast<const zr::ResultRows*>(&m_recoveredRows) : &m_scanRows);
    // The list keeps the stored bytes as they are; the tooltip shows what the save will make of them.
    const auto form = m_nScanMode == zr::ScanMode::Advanced ? zr::recover::OutputForm::RecoveredFiles
                                                            : zr::recover::OutputForm::RepairedArchive;
    m_lstFiles.Model().SetFirstColumnTip(
        [form](int row, const QString& name) { return zr::SavedName::Of(name, row + 1, form); });
    m_stcCount->hide();
    m_stcCountCaption->hide();
    StartScan();
}

void COlveskFilePreviewDlg::OnScanEntry(const zr::ScanEntryInfo& entry) {
    OnScanEntries({&entry, 1});
}

// Each entry is copied into the page's own list; the texts and the icon are made when the row is drawn.
void COlveskFilePreviewDlg::OnScanEntries(std::span<const zr::ScanEntryInfo> entries) {
    if (m_bStopConfirmed || entries.empty())
        return;
    for (const zr::ScanEntryInfo& entry : entries)
        m_scanRows.Append(entry);
    const int count = m_lstFiles.Model().ListRows(entries.size());
    m_lstFiles.EnsureVisible(count - 1);
}

void COlveskFilePreviewDlg::OnScanProgress(int perMille) {
    if (perMille > 0)
        SetProgress(perMille);
}

// A progress bar redraws the whole window at once when its value changes visibly: here the change is drawn with
// the window's next update instead, so that a step of the scan costs the UI thread no drawing of its own.
void COlveskFilePreviewDlg::SetProgress(int value) {
    m_progress->setUpdatesEnabled(false);
    m_progress->setValue(value);
    m_progress->setUpdatesEnabled(true); // schedules the update
}

// Back also ends the listing of a stopped scan that has not yet ended: the page's rows are gone.
void COlveskFilePreviewDlg::OnBack() {
    if (IsBusy(QStringLiteral("back")))
        return;
    m_scan->EndListing();
    m_lstFiles.Model().DeleteAllItems();
    m_scanRows.Clear();
    GoBack();
}

void COlveskFilePreviewDlg::OnHome() {
    if (!IsBusy(QStringLiteral("home")))
        GoHome();
}

// The save page is handed the local header offsets of the rows listed here.
void COlveskFilePreviewDlg::OnNext() {
    if (IsBusy(QStringLiteral("next")))
        return;
    const zr::ResultListModel& rows = m_lstFiles.Model();
    std::vector<std::int64_t> offsets;
    offsets.reserve(static_cast<std::size_t>(rows.GetItemCount()));
    for (int row = 0; row < rows.GetItemCount(); ++row)
        offsets.push_back(rows.GetItemData(row));
    CreateNextPage(m_pSaveFilesDlg, std::move(offsets));
}

// A Standard scan stops within a step; an Advanced one runs to its end, unseen.
void COlveskFilePreviewDlg::EndWork() {
    m_scan->EndListing();
    m_scan->Stop();
}

// The Standard scan stops within a step of its search and ends its own listing. The Advanced scan cannot be
// stopped: its listing ends here at once, with the rows listed so far, and the scan runs to its end unseen.
void COlveskFilePreviewDlg::OnStop() {
    if (!IsListing() || theApp.m_nRunning.load(std::memory_order_relaxed) != 1)
        return;
    if (!AskStop() || !IsListing())
        return;
    m_scan->Stop();
    m_bStopConfirmed = true;
    if (m_nScanMode == zr::ScanMode::Advanced) {
        RestoreIdleState();
        ShowCount();
    }
}

void COlveskFilePreviewDlg::StartScan() {
    theApp.RemoveTempDir();
    theApp.CreateTempDir();
    if (m_nScanMode != zr::ScanMode::Standard && m_nScanMode != zr::ScanMode::Advanced)
        return;
    if (m_nScanMode == zr::ScanMode::Standard) {
        m_progress->show();
        m_progress->setRange(0, 1000);
        m_progress->setValue(0);
    }
    ShowRunningLook();
    // The worker holds the page: a page its creator replaces meanwhile is hidden and deleted after the worker.
    if (!StartHeldWorker(WorkerKind::Reads, [scan = m_scan] { scan->Run(); }))
        RestoreIdleState(); // no thread could be started: nothing runs
}

// The earlier list is freed on the worker that made this one, not on the UI thread.
void COlveskFilePreviewDlg::OnAdvancedScanned(zr::RecoveredEntries& entries, int count) {
    std::swap(theApp.m_vecRecovered, entries);
    if (count == 0)
        return;
    m_progress->show();
    m_progress->setRange(0, count);
    m_progress->setValue(0);
}

// A batch of rows, then the bar at the index of the last of them.
void COlveskFilePreviewDlg::OnRowsListed(int count) {
    const int rows = m_lstFiles.Model().ListRows(static_cast<std::size_t>(count));
    SetProgress(rows - 1);
}

void COlveskFilePreviewDlg::OnScanEnded(bool showCount) {
    RestoreIdleState();
    if (showCount)
        ShowCount();
}

// Once the program is ending (Close after a confirmed Stop) nobody is left to read a box.
void COlveskFilePreviewDlg::Tell(const QString& text) {
    if (!IsQuitPosted())
        zr::ShowMessageBox(this, text, AppTitle(), zr::MB_ICONINFORMATION);
}

void COlveskFilePreviewDlg::ShowRunningLook() {
    ShowBusyLook(m_btnNext);
    m_scan->BeginListing();
}

void COlveskFilePreviewDlg::RestoreIdleState() {
    m_progress->setValue(0);
    m_progress->hide();
    ShowIdleLook(m_btnNext);
    m_scan->EndListing();
}

// The count appears once the list shows every row listed, which may take a few more short events.
void COlveskFilePreviewDlg::ShowCount() {
    m_lstFiles.Model().WhenPublished([this] { ShowPublishedCount(); });
}

void COlveskFilePreviewDlg::ShowPublishedCount() {
    const int count = m_lstFiles.Model().GetItemCount();
    if (count < 1)
        return;
    m_stcCountCaption->show();
    m_stcCount->show();
    m_stcCount->setText(QString::number(count));
    // A screen reader tells the count with the list, and at once when the list has the focus.
    m_pListView->setAccessibleDescription(Text(QStringLiteral("rowCount")).arg(count));
    QAccessibleEvent changed(m_pListView, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}
