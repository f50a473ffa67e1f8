// The preview page's scan workers: one thread per page scans the archive, and every change it makes to the
// page runs on the UI thread while it waits.
#include "COlveskFilePreviewDlg.h"

#include "COlveskArchiveRepProjApp.h"
#include "PageScanTarget.h"

#include <DesktopCalls.h>
#include <MessageBoxCodes.h>
#include <RecoveredEntry.h>
#include <UiThreadCall.h>
#include <Zip.h>

#include <QFile>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>
#include <climits>
#include <exception>
#include <mutex>
#include <string_view>
#include <thread>

namespace {

// Held by a worker from the moment it raises the running flag until it ends. After a confirmed Stop a worker
// may still run while the user opens another preview page; its scan waits here, so two scans never share the
// running flag or the Advanced scan's results.
std::mutex& ScanSlot() {
    static std::mutex slot;
    return slot;
}

// The text of a zero-terminated array, never read past the array's end.
template <std::size_t N> QString TextOf(const char16_t (&text)[N]) {
    const std::u16string_view whole(text, N);
    return QString::fromUtf16(text, static_cast<qsizetype>(std::min(whole.find(u'\0'), N)));
}

std::string LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace

template <typename Change> void COlveskFilePreviewDlg::Ui(Change&& change) {
    zr::CallOnUiThread(this, std::forward<Change>(change));
}

void COlveskFilePreviewDlg::StartScan() {
    theApp.RemoveTempDir();
    theApp.CreateTempDir();
    unsigned (*proc)(COlveskFilePreviewDlg*) = nullptr;
    if (theApp.m_nRecoveryMode == 1)
        proc = &COlveskFilePreviewDlg::StandardScanThreadProc;
    else if (theApp.m_nRecoveryMode == 2)
        proc = &COlveskFilePreviewDlg::AdvancedScanThreadProc;
    if (proc == nullptr)
        return;
    std::thread worker([this, proc] {
        proc(this);
        Release();
    });
    // The worker holds the page: a page its creator replaces meanwhile is hidden and deleted after the worker.
    // Its release is handled on this thread, so holding after the start is in time.
    Hold();
    worker.detach();
}

unsigned COlveskFilePreviewDlg::StandardScanThreadProc(COlveskFilePreviewDlg* page) {
    const std::string path = LocalPath(page->m_strArchivePath);
    page->Ui([page] {
        page->m_progress->show();
        page->m_progress->setRange(0, 1000);
        page->m_progress->setValue(0);
    });
    page->ShowRunningLook();
    const std::lock_guard slot(ScanSlot());
    theApp.m_nRunning.store(1, std::memory_order_relaxed);
    try {
        zr::PageScanTarget target(*page);
        zr::Zip zip(theApp.m_nRunning);
        zip.m_hWndTarget = &target;
        zip.m_nStartOffset = theApp.m_nScanStart;
        zip.m_nEndOffset = theApp.m_nScanEnd;
        if (!zip.ScanArchive(path)) {
            // The box runs on the UI thread while this worker waits for it to be closed; once the program is
            // ending (Close after a confirmed Stop) nobody is left to read it.
            page->Ui([page] {
                if (!page->IsQuitPosted())
                    zr::ShowMessageBox(page, page->Text(QStringLiteral("aborted")), AppTitle(), zr::MB_ICONINFORMATION);
            });
        }
    } catch (const std::exception&) {
        page->RestoreIdleState();
        return 0;
    }
    page->Ui([page] { page->m_progress->setValue(1000); });
    page->RestoreIdleState();
    page->ShowCount();
    return 1;
}

unsigned COlveskFilePreviewDlg::AdvancedScanThreadProc(COlveskFilePreviewDlg* page) {
    const QString path = page->m_strArchivePath;
    page->ShowRunningLook();
    const std::lock_guard slot(ScanSlot());
    theApp.m_nRunning.store(1, std::memory_order_relaxed);
    try {
        return ListAdvancedScan(page, path);
    } catch (const std::exception&) {
        // Out of memory while listing: the page must not stay in its running look with the flag raised.
        page->RestoreIdleState();
        return 0;
    }
}

// The Advanced scan to its end, then one row per entry found; neither step looks at the running flag, so a
// stop request lets both run to their end.
unsigned COlveskFilePreviewDlg::ListAdvancedScan(COlveskFilePreviewDlg* page, const QString& path) {
    if (!theApp.ScanArchiveAdvanced(path)) {
        page->RestoreIdleState();
        return 0;
    }
    const auto count = static_cast<int>(std::min<std::size_t>(theApp.m_vecRecovered.size(), INT_MAX));
    if (count == 0) {
        page->RestoreIdleState();
        return 1;
    }
    page->Ui([page, count] {
        page->m_progress->show();
        page->m_progress->setRange(0, count);
        page->m_progress->setValue(0);
    });
    for (int i = 0; i < count; ++i) {
        const zr::RecoveredEntry entry = theApp.m_vecRecovered[static_cast<std::size_t>(i)];
        page->AddRecoveredRow(entry, i);
    }
    page->Ui([page, count] { page->m_progress->setValue(count); });
    page->RestoreIdleState();
    page->ShowCount();
    return 1;
}

void COlveskFilePreviewDlg::ShowRunningLook() {
    Ui([this] {
        m_stcWait->show();
        m_btnStop->show();
        m_btnNext->hide();
    });
}

// One round trip per row: the row with its texts and image, then the bar at the row's index.
void COlveskFilePreviewDlg::AddRecoveredRow(const zr::RecoveredEntry& entry, int progress) {
    Ui([&] {
        zr::ResultListModel& rows = m_lstFiles.Model();
        const QString name = TextOf(entry.szFileName);
        const int row = rows.AppendItem(name, m_fileInfo.GetIconIndex(name));
        rows.SetItemText(row, 1, QString::number(entry.nCompressedSize));
        rows.SetItemText(row, 2, QString::number(entry.nUncompressedSize));
        rows.SetItemText(row, 3, TextOf(entry.szDateTime));
        m_progress->setValue(progress);
    });
}

void COlveskFilePreviewDlg::RestoreIdleState() {
    Ui([this] {
        m_progress->setValue(0);
        m_progress->hide();
        m_stcWait->hide();
        m_btnStop->hide();
        m_btnNext->show();
    });
    theApp.m_nRunning.store(0, std::memory_order_relaxed);
}

void COlveskFilePreviewDlg::ShowCount() {
    Ui([this] {
        zr::ResultListModel& rows = m_lstFiles.Model();
        rows.Publish(); // the list shows every row by the time the count appears
        const int count = rows.GetItemCount();
        if (count < 1)
            return;
        m_stcCountCaption->show();
        m_stcCount->show();
        m_stcCount->setText(QString::number(count));
    });
}
