// The preview page's scan workers: one thread per page scans the archive, and every change it makes to the
// page runs on the UI thread while it waits.
#include "preview/COlveskFilePreviewDlg.h"
#include "preview/PageScanTarget.h"

#include "app/COlveskArchiveRepProjApp.h"
#include "platform/DesktopCalls.h"
#include "platform/MessageBoxCodes.h"
#include "platform/UiThreadCall.h"
#include "scan/AdvancedScan.h"
#include "scan/RecoveredEntries.h"
#include "scan/Zip.h"

#include <QAccessible>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTableView>

#include <algorithm>
#include <climits>
#include <exception>
#include <utility>

namespace {

std::string LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Rows listed in one round trip of the Advanced listing: the texts are made only when drawn, so a batch costs
// the UI thread far less than a millisecond.
constexpr int kListBatch = 4000;

} // namespace

template <typename Change> bool COlveskFilePreviewDlg::WhileListing(Change&& change) {
    return zr::CallOnUiThread(this, [&] {
        if (!m_bListing)
            return false;
        change();
        return true;
    });
}

void COlveskFilePreviewDlg::StartScan() {
    theApp.RemoveTempDir();
    theApp.CreateTempDir();
    void (*proc)(COlveskFilePreviewDlg*) = nullptr;
    if (m_nScanMode == zr::ScanMode::Standard)
        proc = &COlveskFilePreviewDlg::StandardScanThreadProc;
    else if (m_nScanMode == zr::ScanMode::Advanced)
        proc = &COlveskFilePreviewDlg::AdvancedScanThreadProc;
    if (proc == nullptr)
        return;
    if (m_nScanMode == zr::ScanMode::Standard) {
        m_progress->show();
        m_progress->setRange(0, 1000);
        m_progress->setValue(0);
    }
    ShowRunningLook();
    // The worker holds the page: a page its creator replaces meanwhile is hidden and deleted after the worker.
    if (!StartHeldWorker(WorkerKind::Reads, [this, proc] { proc(this); }))
        RestoreIdleState(); // no thread could be started: nothing runs
}

void COlveskFilePreviewDlg::StandardScanThreadProc(COlveskFilePreviewDlg* page) {
    zr::ScanOutcome outcome;
    bool found = false;
    try {
        const std::unique_ptr<zr::ByteSource> source = OpenSource()(LocalPath(page->m_strArchivePath));
        zr::PageScanTarget target(*page);
        zr::Zip zip(page->m_nScanRunning);
        zip.m_hWndTarget = &target;
        if (source != nullptr)
            outcome = zip.ScanArchive(*source);
        // A scan stopped after it found headers lists them.
        found = outcome.Found() || (outcome.result == zr::ScanResult::Stopped && !zip.m_vecHeaderOffsets.empty());
        target.Flush();
    } catch (const std::exception&) {
        page->EndListing(false);
        return;
    }
    // A box runs on the UI thread while this worker waits for it to be closed; once the program is ending (Close
    // after a confirmed Stop) nobody is left to read it.
    if (outcome.Unreadable())
        page->TellUnreadable(outcome.problem);
    else if (!found)
        page->WhileListing([page] { page->Tell(page->Text(QStringLiteral("aborted"))); });
    page->WhileListing([page] { page->SetProgress(1000); });
    page->EndListing(true);
}

// The Advanced scan to its end into a list of the worker's own, handed to the application; then the rows, a
// batch at a time. The scan does not look at any stop flag; a confirmed Stop ends the listing, and the rest of
// the scan changes nothing on the page or in the application.
void COlveskFilePreviewDlg::AdvancedScanThreadProc(COlveskFilePreviewDlg* page) {
    try {
        zr::RecoveredEntries entries;
        const std::unique_ptr<zr::ByteSource> source = OpenSource()(LocalPath(page->m_strArchivePath));
        if (source == nullptr) {
            page->EndListing(false);
            return;
        }
        const zr::ScanOutcome outcome = zr::ScanArchiveAdvanced(*source, entries);
        if (outcome.Unreadable()) {
            // What a scan that failed while reading found stays with the application, unlisted.
            page->WhileListing([&entries] { std::swap(theApp.m_vecRecovered, entries); });
            page->TellUnreadable(outcome.problem);
            page->EndListing(false);
            return;
        }
        ListAdvancedScan(page, entries);
    } catch (const std::exception&) {
        // Out of memory while scanning: the page must not stay in its running look with the flag raised.
        page->EndListing(false);
    }
}

void COlveskFilePreviewDlg::TellUnreadable(const std::string& problem) {
    WhileListing(
        [this, &problem] { Tell(Text(QStringLiteral("unreadable")).arg(QString::fromLocal8Bit(problem.c_str()))); });
}

void COlveskFilePreviewDlg::Tell(const QString& text) {
    if (!IsQuitPosted())
        zr::ShowMessageBox(this, text, AppTitle(), zr::MB_ICONINFORMATION);
}

void COlveskFilePreviewDlg::ListAdvancedScan(COlveskFilePreviewDlg* page, zr::RecoveredEntries& entries) {
    const auto count = static_cast<int>(std::min<std::size_t>(entries.Size(), INT_MAX));
    const bool shown = page->WhileListing([page, count, &entries] {
        std::swap(theApp.m_vecRecovered, entries); // the earlier list is freed on this worker, not the UI thread
        if (count == 0)
            return;
        page->m_progress->show();
        page->m_progress->setRange(0, count);
        page->m_progress->setValue(0);
    });
    if (count == 0) {
        page->EndListing(false);
        return;
    }
    for (int listed = 0; shown && listed < count; listed += kListBatch) {
        if (!page->ListRecoveredRows(std::min(kListBatch, count - listed)))
            return;
    }
    page->WhileListing([page, count] { page->SetProgress(count); });
    page->EndListing(true);
}

// One round trip per batch: the rows, then the bar at the index of the last of them.
bool COlveskFilePreviewDlg::ListRecoveredRows(int count) {
    return WhileListing([&] {
        const int rows = m_lstFiles.Model().ListRows(static_cast<std::size_t>(count));
        SetProgress(rows - 1);
    });
}

void COlveskFilePreviewDlg::EndListing(bool showCount) {
    WhileListing([this, showCount] {
        RestoreIdleState();
        if (showCount)
            ShowCount();
    });
}

void COlveskFilePreviewDlg::ShowRunningLook() {
    m_stcWait->show();
    m_btnStop->show();
    m_btnNext->hide();
    m_bListing = true;
    m_nScanRunning.store(1, std::memory_order_relaxed);
    theApp.m_nRunning.store(1, std::memory_order_relaxed);
}

void COlveskFilePreviewDlg::RestoreIdleState() {
    m_progress->setValue(0);
    m_progress->hide();
    m_stcWait->hide();
    m_btnStop->hide();
    m_btnNext->show();
    m_bListing = false;
    theApp.m_nRunning.store(0, std::memory_order_relaxed);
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
