// The main page: one archive (a path typed, picked, dropped or given at start) or several, then Next to the
// recovery-mode page.
#include "pages/COlveskArchiveRepProjDlg.h"

#include "app/COlveskArchiveRepProjApp.h"
#include "frame/ImageStore.h"
#include "multifile/COlveskMultipleFilesDlg.h"
#include "platform/DesktopCalls.h"
#include "platform/MessageBoxCodes.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QUrl>

#include <unistd.h>

COlveskArchiveRepProjDlg::COlveskArchiveRepProjDlg()
    : WizardPage(kTemplate, nullptr), m_hIcon(zr::ImageStore::Icon(zr::ImageStore::kAppIcon)) {
    theApp.m_nRunning.store(0, std::memory_order_relaxed);
    // When minimised the window manager draws the program's icon.
    setWindowIcon(m_hIcon);
    OnCommand(kSingle, this, &COlveskArchiveRepProjDlg::OnSingle);
    OnCommand(kMultiple, this, &COlveskArchiveRepProjDlg::OnMultiple);
    OnCommand(kBrowse, this, &COlveskArchiveRepProjDlg::OnBrowse);
    OnSingle();
    // A file dropped anywhere on the page, the path edit included, is taken by the page, not typed as text.
    setAcceptDrops(true);
    Control(kPath)->setAcceptDrops(false);
    theApp.RemoveTempDir();
}

void COlveskArchiveRepProjDlg::SetArchivePath(const QString& path) {
    OnSingle();
    Control<QLineEdit>(kPath)->setText(path);
}

QString COlveskArchiveRepProjDlg::DraggedArchive(const QMimeData* data) {
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) {
        return QString();
    }
    const QString path = urls.front().toLocalFile();
    // A zip file, or the first volume of a set of them.
    return path.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive) ||
                   path.endsWith(QStringLiteral(".zip.001"), Qt::CaseInsensitive)
               ? path
               : QString();
}

QStringList COlveskArchiveRepProjDlg::DraggedArchives(const QMimeData* data) {
    const QList<QUrl> urls = data->urls();
    QStringList paths;
    if (urls.size() < 2) {
        return paths;
    }
    for (const QUrl& url : urls) {
        if (url.isLocalFile() && COlveskMultipleFilesDlg::IsArchiveFile(url.toLocalFile())) {
            paths << url.toLocalFile();
        }
    }
    return paths;
}

void COlveskArchiveRepProjDlg::dragEnterEvent(QDragEnterEvent* event) {
    if (!DraggedArchive(event->mimeData()).isEmpty() || !DraggedArchives(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

// Several archives take the road of "Select multiple files" as if the user had chosen it.
void COlveskArchiveRepProjDlg::dropEvent(QDropEvent* event) {
    const QString path = DraggedArchive(event->mimeData());
    const QStringList paths = DraggedArchives(event->mimeData());
    if (!path.isEmpty()) {
        SetArchivePath(path);
        event->acceptProposedAction();
    } else if (!paths.isEmpty()) {
        OnMultiple();
        m_arrDroppedFiles = paths;
        event->acceptProposedAction();
    }
}

void COlveskArchiveRepProjDlg::OnSingle() {
    m_arrDroppedFiles.clear();
    Control<QRadioButton>(kSingle)->setChecked(true);
    Control(kPath)->setEnabled(true);
    Control(kBrowse)->setEnabled(true);
    Control<QRadioButton>(kMultiple)->setChecked(false);
}

// The path edit keeps its text.
void COlveskArchiveRepProjDlg::OnMultiple() {
    Control<QRadioButton>(kSingle)->setChecked(false);
    Control(kPath)->setEnabled(false);
    Control(kBrowse)->setEnabled(false);
    Control<QRadioButton>(kMultiple)->setChecked(true);
}

// A cancelled dialog leaves the path as it was.
void COlveskArchiveRepProjDlg::OnBrowse() {
    const QString path = zr::GetOpenFileName(this, Text(QStringLiteral("filter")));
    if (!path.isEmpty()) {
        Control<QLineEdit>(kPath)->setText(path);
    }
}

// ".zip" anywhere in the path, in any case, and something (a file or a folder) at the path.
bool COlveskArchiveRepProjDlg::IsValidArchivePath(const QString& path) const {
    return path.contains(QStringLiteral(".zip"), Qt::CaseInsensitive) &&
           access(QFile::encodeName(path).constData(), F_OK) == 0;
}

void COlveskArchiveRepProjDlg::OnNext() {
    QStringList files;
    if (Control<QRadioButton>(kSingle)->isChecked()) {
        const QString path = Control<QLineEdit>(kPath)->text();
        if (!IsValidArchivePath(path)) {
            zr::ShowMessageBox(this, Text(QStringLiteral("invalidPath")), AppTitle(), zr::MB_ICONINFORMATION);
            return;
        }
        theApp.m_nInputMode = zr::InputMode::Single;
        theApp.m_strZipPath = path;
    }
    if (Control<QRadioButton>(kMultiple)->isChecked()) {
        theApp.m_nInputMode = zr::InputMode::Multiple;
        theApp.m_strZipPath.clear();
        files = m_arrDroppedFiles;
    }
    CreateNextPage(m_pRecModeDlg, files);
}
