// The multiple-files page's workers: Add files (a multi-select file dialog) and Search files (a folder walk).
// Each runs on a thread of its own; every change to the page runs on the UI thread while the worker waits.
#include "multifile/COlveskMultipleFilesDlg.h"
#include "multifile/FolderSearch.h"

#include "app/COlveskArchiveRepProjApp.h"
#include "platform/DesktopCalls.h"
#include "platform/MessageBoxCodes.h"
#include "platform/UiThreadCall.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QTreeWidget>

#include <unistd.h>

namespace {

// The UI thread handles found paths for about this long per round trip: rows appear in bursts the eye takes for a
// steady flow, and the page never stalls.
constexpr qint64 kSliceMs = 20;

} // namespace

void COlveskMultipleFilesDlg::StartWorker(void (*proc)(COlveskMultipleFilesDlg*)) {
    m_bWorking = true;
    // The worker holds the page: a page its creator replaces meanwhile is deleted only after the worker.
    if (!StartHeldWorker(WorkerKind::Reads, [this, proc] { proc(this); }))
        m_bWorking = false; // no thread could be started: nothing runs
}

// The dialog is modal to the page, so the page takes no command while it is open; the flag rises only once the
// user has confirmed. A cancelled dialog still ends with the idle layout and the count.
void COlveskMultipleFilesDlg::AddFilesThreadProc(COlveskMultipleFilesDlg* page) {
    AddRun run;
    run.paths = zr::GetOpenFileNames(page, page->Text(QStringLiteral("zipFilter")));
    const int count = static_cast<int>(run.paths.size());
    if (count > 0) {
        zr::CallOnUiThread(page, [page, count] {
            page->ShowBusyLayout();
            page->m_progress->setRange(0, count);
            page->m_progress->setValue(0);
        });
        page->AddPaths(run);
    }
    zr::CallOnUiThread(page, [page, count] {
        page->m_progress->setValue(count);
        page->ShowIdleLayout();
        page->m_progress->setValue(0);
    });
}

// Nothing changes unless the chosen path, trimmed, is an existing folder. The walk collects first, with the bar
// at 0; the found paths are then added as Add files adds the selected ones.
void COlveskMultipleFilesDlg::SearchFilesThreadProc(COlveskMultipleFilesDlg* page) {
    const QString folder = zr::BrowseForFolder(page, page->Text(QStringLiteral("searchTitle"))).trimmed();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        zr::CallOnUiThread(page, [page] { page->m_bWorking = false; });
        return;
    }
    zr::CallOnUiThread(page, [page] {
        page->ShowBusyLayout();
        page->m_progress->setValue(0);
    });
    const int total = page->SearchFolder(folder, QStringLiteral("zip"));
    AddRun run;
    run.paths = page->m_arrFoundFiles;
    run.pathInNotValid = true;
    zr::CallOnUiThread(page, [page, &run] { page->m_progress->setRange(0, static_cast<int>(run.paths.size())); });
    page->AddPaths(run);
    zr::CallOnUiThread(page, [page, total] {
        page->m_progress->setValue(total);
        page->ShowIdleLayout();
    });
}

int COlveskMultipleFilesDlg::SearchFolder(const QString& folder, const QString& extension) {
    std::vector<std::string> found;
    zr::FolderSearch(theApp.m_nRunning).Run(QFile::encodeName(folder).toStdString(), extension.toStdString(), found);
    for (const std::string& path : found)
        m_arrFoundFiles << QFile::decodeName(QByteArray::fromStdString(path));
    m_nFoundFiles += static_cast<int>(found.size());
    return m_nFoundFiles;
}

void COlveskMultipleFilesDlg::AddPaths(AddRun& run) {
    while (run.next < run.paths.size()) {
        if (!zr::CallOnUiThread(this, [this, &run] { return AddSome(run); }))
            return;
    }
}

// The stop request is looked at only before a path that would be added; the duplicates before it are still
// reported. A page the user has left (Back after a confirmed Stop) ends the run at once.
bool COlveskMultipleFilesDlg::AddSome(AddRun& run) {
    QElapsedTimer clock;
    clock.start();
    bool going = true;
    while (going && run.next < run.paths.size() && clock.elapsed() < kSliceMs) {
        const QString& path = run.paths[run.next++];
        if (isHidden()) {
            going = false;
        } else if (!IsNotInList(path)) {
            ReportDuplicate(path, run.quiet);
        } else if (theApp.m_nRunning.load(std::memory_order_relaxed) == 0) {
            going = false;
        } else if (::access(QFile::encodeName(path).constData(), F_OK) != 0) {
            FlushRows();
            const QString notValid = Text(QStringLiteral("notValid"));
            zr::ShowMessageBox(this, run.pathInNotValid ? path + notValid : notValid, AppTitle(),
                               zr::MB_ICONINFORMATION);
        } else {
            AppendRow(path, run.next);
        }
    }
    FlushRows();
    return going;
}

void COlveskMultipleFilesDlg::AppendRow(const QString& path, int position) {
    auto* item = new QTreeWidgetItem(QStringList{path});
    item->setIcon(0, m_imgFiles);
    m_pendingRows << item;
    m_index.Add(path);
    m_strPendingLast = path;
    m_nPendingPosition = position;
}

// The row before the last new one is scrolled into view, not the new row itself.
void COlveskMultipleFilesDlg::FlushRows() {
    if (m_pendingRows.isEmpty())
        return;
    m_lstFiles->addTopLevelItems(m_pendingRows);
    m_pendingRows.clear();
    const int last = m_lstFiles->topLevelItemCount() - 1;
    if (last > 0)
        m_lstFiles->scrollToItem(m_lstFiles->topLevelItem(last - 1), QAbstractItemView::EnsureVisible);
    m_progress->setValue(m_nPendingPosition);
    m_stcCurrentFile->setText(m_strPendingLast);
}

// The path and the text with nothing between them; ticking "Do not show again" and pressing OK silences the
// rest of this run.
void COlveskMultipleFilesDlg::ReportDuplicate(const QString& path, bool& quiet) {
    if (quiet)
        return;
    FlushRows();
    const zr::MessageBoxAnswer answer =
        zr::ShowCheckMessageBox(this, path + Text(QStringLiteral("alreadyListed")), AppTitle(), zr::MB_ICONINFORMATION,
                                Text(QStringLiteral("doNotShowAgain")));
    quiet = answer.button == zr::IDOK && answer.checked;
}

// The order in which the controls change is the one the user sees.
void COlveskMultipleFilesDlg::ShowBusyLayout() {
    theApp.m_nRunning.store(1, std::memory_order_relaxed);
    m_btnStop->show();
    m_btnNext->hide();
    m_stcWait->show();
    m_stcCountCaption->hide();
    m_stcCount->hide();
    m_stcCurrentFile->show();
    m_progress->show();
}

void COlveskMultipleFilesDlg::ShowIdleLayout() {
    theApp.m_nRunning.store(0, std::memory_order_relaxed);
    m_progress->hide();
    m_btnStop->hide();
    m_btnNext->show();
    m_stcWait->hide();
    m_stcCurrentFile->hide();
    ShowFileCount();
    m_bWorking = false;
}
