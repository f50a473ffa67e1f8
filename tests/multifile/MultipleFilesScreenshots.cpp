// Drives the multiple-files page on a real X server and saves pictures of it: the page with its rows, the page
// busy adding, and the report of a file already listed. The file dialog answers from a list; message boxes are
// the real ones. Run by scripts/screenshots.sh under Xvfb; not a test.
#include "PageTestSupport.h"
#include "ScreenShooter.h"
#include "app/COlveskArchiveRepProjApp.h"
#include "multifile/COlveskMultipleFilesDlg.h"
#include "pages/COlveskArchiveRepProjDlg.h"
#include "pages/COlveskRecModeDlg.h"
#include "platform/QtDesktop.h"
#include "program/AppLook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

zr::test::ScreenShooter g_shooter{QStringLiteral("multiple-files-")};

// The real message boxes; the file dialog gives the files set beforehand. The first duplicate report is shot
// twice: the busy page before the box opens, and the box over it.
class ShotDesktop : public zr::QtDesktop {
public:
    QStringList files;
    QWidget* page = nullptr;
    bool shotBusy = false;

    QStringList OpenFileNames(QWidget*, const QString&, const QString&) override { return files; }

    zr::MessageBoxAnswer MessageBox(const zr::MessageBoxRequest& request) override {
        if (!request.checkLabel.isEmpty() && !shotBusy) {
            shotBusy = true;
            g_shooter.Shoot(QStringLiteral("busy"), page->frameGeometry());
            QTimer::singleShot(400, [this] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    g_shooter.Shoot(QStringLiteral("duplicate"), page->frameGeometry().united(box->frameGeometry()));
                    box->checkBox()->setChecked(true); // the rest of the run is silent
                    box->button(QMessageBox::Ok)->click();
                }
            });
        }
        return QtDesktop::MessageBox(request);
    }
};

QString Touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    return path;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (argc > 1)
        g_shooter.SetFolder(QString::fromLocal8Bit(argv[1]));
    zr::ApplyLook();
    ShotDesktop desktop;
    zr::Desktop::Install(&desktop);

    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/Backups-XXXXXX"));
    QStringList archives;
    for (const char* name :
         {"photos-2024.zip", "photos-2025.zip", "invoices/2025-q1.zip", "invoices/2025-q2.zip", "invoices/2025-q3.zip",
          "projects/website.zip", "projects/thesis-drafts.zip", "mail-archive.zip", "music/live-recordings.zip"})
        archives << Touch(dir.filePath(QLatin1String(name)));

    COlveskArchiveRepProjDlg mainPage;
    mainPage.move(QGuiApplication::primaryScreen()->geometry().center() - mainPage.rect().center());
    mainPage.show();
    test::Click(&mainPage, COlveskArchiveRepProjDlg::kMultiple);
    mainPage.OnNext();
    COlveskRecModeDlg* recMode = mainPage.RecModeDlg();
    recMode->OnNext();
    COlveskMultipleFilesDlg* page = recMode->MultipleFilesDlg();
    desktop.page = page;

    desktop.files = archives.mid(0, 6);
    QTest::mouseClick(page->Control<QAbstractButton>(COlveskMultipleFilesDlg::kAddFiles), Qt::LeftButton);
    if (!QTest::qWaitFor([page] { return !page->IsWorking(); }, 60000))
        g_shooter.Fail();
    // The second run lists the rest; its first path is there already.
    desktop.files = archives.mid(5);
    QTest::mouseClick(page->Control<QAbstractButton>(COlveskMultipleFilesDlg::kAddFiles), Qt::LeftButton);
    if (!QTest::qWaitFor([page] { return !page->IsWorking(); }, 60000))
        g_shooter.Fail();
    g_shooter.Shoot(QStringLiteral("page"), page->frameGeometry());
    zr::Desktop::Install(nullptr);
    return desktop.shotBusy ? g_shooter.ExitCode() : 1;
}
