// The work of Add files and Search files on a worker thread, handed to the UI thread as signals.
#include "multifile/FileAdding.h"

#include "frame/WizardPage.h"
#include "multifile/FolderSearch.h"
#include "platform/DesktopCalls.h"
#include "platform/UiThreadCall.h"

#include <QFile>
#include <QFileInfo>

#include <string>
#include <vector>

namespace zr {

FileAdding::FileAdding(WizardPage& page) : QObject(&page), m_page(page) {}

void FileAdding::StartAdd(const QString& filter) {
    Start(&FileAdding::AddFiles, filter);
}

void FileAdding::StartSearch(const QString& title) {
    Start(&FileAdding::SearchFiles, title);
}

// The worker holds the page: a page its creator replaces meanwhile is deleted only after the worker.
void FileAdding::Start(void (FileAdding::*body)(const QString&), const QString& text) {
    m_working = true;
    if (!m_page.StartHeldWorker(WizardPage::WorkerKind::Reads, [this, body, text] { (this->*body)(text); }))
        m_working = false; // no thread could be started: nothing runs
}

// The dialog is modal to the page, so the page takes no command while it is open; the flag rises only once the
// user has confirmed. A cancelled dialog still ends with the idle layout and the count.
void FileAdding::AddFiles(const QString& filter) {
    Run run;
    run.paths = GetOpenFileNames(&m_page, filter);
    const int count = static_cast<int>(run.paths.size());
    if (count > 0) {
        CallOnUiThread(this, [this, count] {
            m_running.store(1, std::memory_order_relaxed);
            Q_EMIT Begun();
            Q_EMIT Counted(count);
        });
        AddPaths(run);
    }
    CallOnUiThread(this, [this, count] {
        m_running.store(0, std::memory_order_relaxed);
        m_working = false;
        Q_EMIT Ended(count, true);
    });
}

// Nothing changes unless the chosen path, trimmed, is an existing folder. The walk collects first, with the bar
// at 0; the found paths are then added as Add files adds the selected ones.
void FileAdding::SearchFiles(const QString& title) {
    const QString folder = BrowseForFolder(&m_page, title).trimmed();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        CallOnUiThread(this, [this] { m_working = false; });
        return;
    }
    CallOnUiThread(this, [this] {
        m_running.store(1, std::memory_order_relaxed);
        Q_EMIT Begun();
    });
    std::vector<std::string> found;
    FolderSearch(m_running).Run(QFile::encodeName(folder).toStdString(), "zip", found);
    Run run;
    for (const std::string& path : found)
        run.paths << QFile::decodeName(QByteArray::fromStdString(path));
    run.pathInNotValid = true;
    CallOnUiThread(this, [this, &run] {
        Q_EMIT Searched(run.paths);
        Q_EMIT Counted(static_cast<int>(run.paths.size()));
    });
    AddPaths(run);
    const int total = static_cast<int>(run.paths.size());
    CallOnUiThread(this, [this, total] {
        m_running.store(0, std::memory_order_relaxed);
        m_working = false;
        Q_EMIT Ended(total, false);
    });
}

void FileAdding::AddPaths(Run& run) {
    while (run.next < run.paths.size()) {
        const bool going = CallOnUiThread(this, [this, &run] {
            bool going = true;
            Q_EMIT SliceDue(run, going);
            return going;
        });
        if (!going)
            return;
    }
}

} // namespace zr
