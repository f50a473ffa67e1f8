// Drives the program's pages through the road of one archive on a real X server and saves a picture of each
// step: the main page, its refusal, an archive dropped on it, the recovery-mode page with a tooltip, the Help menu,
// the About box and the Close question. Run by scripts/screenshots.sh under Xvfb; not a test.
#include "PageTestSupport.h"
#include "ScreenShooter.h"
#include "app/COlveskArchiveRepProjApp.h"
#include "frame/COlveskAboutDlg.h"
#include "frame/HelpMenu.h"
#include "pages/COlveskArchiveRepProjDlg.h"
#include "pages/COlveskRecModeDlg.h"
#include "platform/DesktopCalls.h"
#include "platform/MessageBoxCodes.h"
#include "program/AppLook.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

#include <cstdio>
#include <functional>

namespace {

zr::test::ScreenShooter g_shooter{QString()};

// Runs show (which opens something modal) and shoots the screen once the modal widget is up, then closes it.
void ShootModal(const QString& name, const QRect& area, const std::function<void()>& show) {
    QTimer::singleShot(400, [name, area] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            modal = QApplication::activePopupWidget();
        }
        g_shooter.Shoot(name, modal != nullptr ? area.united(modal->frameGeometry()) : area);
        if (modal != nullptr) {
            modal->close();
        }
    });
    show();
}

void Centre(QWidget& page) {
    page.move(QGuiApplication::primaryScreen()->geometry().center() - page.rect().center());
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (argc > 1)
        g_shooter.SetFolder(QString::fromLocal8Bit(argv[1]));
    zr::ApplyLook();

    COlveskArchiveRepProjDlg mainPage;
    Centre(mainPage);
    mainPage.show();
    auto* path = mainPage.Control<QLineEdit>(COlveskArchiveRepProjDlg::kPath);
    path->setText(QStringLiteral("/home/user/Documents/holiday-photos.zip"));
    g_shooter.Shoot(QStringLiteral("main-page"), mainPage.frameGeometry());

    ShootModal(QStringLiteral("main-page-refusal"), mainPage.frameGeometry(), [&] {
        zr::ShowMessageBox(&mainPage, mainPage.Text(QStringLiteral("invalidPath")), mainPage.AppTitle(),
                           zr::MB_ICONINFORMATION);
    });

    ShootModal(QStringLiteral("help-menu"), mainPage.frameGeometry(),
               [&] { QTest::mouseClick(mainPage.Control<QAbstractButton>(1004), Qt::LeftButton); });

    // Dropped while "Select multiple files" is chosen: the drop fills the path and chooses the single file.
    path->clear();
    QTest::mouseClick(mainPage.Control<QAbstractButton>(COlveskArchiveRepProjDlg::kMultiple), Qt::LeftButton);
    test::DropUrls(&mainPage, {QUrl::fromLocalFile(QStringLiteral("/home/user/Downloads/backup-2026.zip"))});
    g_shooter.Shoot(QStringLiteral("main-page-dropped"), mainPage.frameGeometry());

    const QString archive = QDir::tempPath() + QStringLiteral("/zr-screenshot-archive.zip");
    QDir().mkpath(archive); // something that exists at a path with ".zip" passes Next's tests
    path->setText(archive);
    QTest::mouseClick(mainPage.Control<QAbstractButton>(1008), Qt::LeftButton);
    COlveskRecModeDlg* recMode = mainPage.RecModeDlg();
    if (recMode == nullptr) {
        std::fprintf(stderr, "the recovery-mode page did not open\n");
        return 1;
    }
    QTest::mouseClick(recMode->Control<QAbstractButton>(COlveskRecModeDlg::kAdvanced), Qt::LeftButton);
    QWidget* info = recMode->Control(COlveskRecModeDlg::kAdvancedInfo);
    QTest::mouseMove(info);
    QToolTip::showText(info->mapToGlobal(QPoint(info->width() / 2, info->height())), info->toolTip(), info);
    g_shooter.Shoot(QStringLiteral("recovery-mode-page"), recMode->frameGeometry());
    QToolTip::hideText();

    ShootModal(QStringLiteral("about"), recMode->frameGeometry(),
               [&] { recMode->OnHelpCommand(zr::HelpMenu::kAbout); });
    // Closing the box answers No, so the program goes on.
    ShootModal(QStringLiteral("close-question"), recMode->frameGeometry(), [&] { recMode->OnClose(); });
    QDir().rmdir(archive);
    return g_shooter.ExitCode();
}
