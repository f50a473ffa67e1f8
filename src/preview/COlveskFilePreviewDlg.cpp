// The preview page: scans the one chosen archive on a worker thread at once and lists every entry found.
#include "preview/COlveskFilePreviewDlg.h"

#include "app/COlveskArchiveRepProjApp.h"
#include "format/FileSource.h"
#include "preview/SavedName.h"
#include "save/COlveskSaveFilesDlg.h"
#include "scan/ScanEntryInfo.h"

#include <QLabel>
#include <QProgressBar>
#include <QTableView>

#include <vector>

namespace {
// As long as a date of the Advanced scan gets: the longest weekday and month names, two-digit numbers.
const QString kLongestDateTime = QStringLiteral("Wednesday, September 28, 2022 12:00:00 PM");
} // namespace

COlveskFilePreviewDlg::SourceOpener& COlveskFilePreviewDlg::OpenSource() {
    static SourceOpener opener = [](const std::string& path) -> std::unique_ptr<zr::ByteSource> {
        auto file = std::make_unique<zr::FileSource>();
        if (file->Open(path) != zr::FileOpenResult::Opened)
            return nullptr;
        return file;
    };
    return opener;
}

COlveskFilePreviewDlg::COlveskFilePreviewDlg(zr::WizardPage* creator)
    : WizardPage(kTemplate, creator), m_pListView(Control<QTableView>(kList)), m_lstFiles(*m_pListView),
      m_recoveredRows(theApp.m_vecRecovered), m_progress(Control<QProgressBar>(kProgress)), m_hSmallImages(nullptr),
      m_stcWait(Control<QLabel>(kWait)), m_btnStop(Control<QAbstractButton>(kStop)),
      m_btnNext(Control<QAbstractButton>(kNext)), m_stcCount(Control<QLabel>(kCount)),
      m_stcCountCaption(Control<QLabel>(kCountCaption)), m_nScanMode(theApp.m_nRecoveryMode) {
    theApp.m_nRunning.store(0, std::memory_order_relaxed);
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
    m_strArchivePath = theApp.m_strZipPath;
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
    m_bListing = false;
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
    m_bListing = false;
    m_nScanRunning.store(0, std::memory_order_relaxed);
}

// The Standard scan stops within a step of its search and ends its own listing. The Advanced scan cannot be
// stopped: its listing ends here at once, with the rows listed so far, and the scan runs to its end unseen.
void COlveskFilePreviewDlg::OnStop() {
    if (!m_bListing || theApp.m_nRunning.load(std::memory_order_relaxed) != 1)
        return;
    if (!AskStop() || !m_bListing)
        return;
    m_nScanRunning.store(0, std::memory_order_relaxed);
    m_bStopConfirmed = true;
    if (m_nScanMode == zr::ScanMode::Advanced) {
        RestoreIdleState();
        ShowCount();
    }
}
