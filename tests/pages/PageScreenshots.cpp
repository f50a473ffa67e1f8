// Drives the program's pages through the road of one archive on a real X server and saves a picture of each
// step: the main page, its refusal, the recovery-mode page with a tooltip, the Help menu, the About box and
// the Close question. Run by scripts/screenshots.sh under Xvfb; not a test.
#include "AppLook.h"
#include "COlveskAboutDlg.h"
#include "COlveskArchiveRepProjApp.h"
#include "COlveskArchiveRepProjDlg.h"
#include "COlveskRecModeDlg.h"
#include "DesktopCalls.h"
#include "HelpMenu.h"
#include "MessageBoxCodes.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <cstdio>
#include <functional>

namespace {

QString g_outDir;
int g_nFailures = 0;

// What is on screen inside area, with a margin so that shadows and tooltips are not cut.
void Shoot(const QString& name, const QRect& area) {
    QTest::qWait(300); // let the X server draw
    const QRect grabbed = area.adjusted(-12, -12, 12, 12) & QGuiApplication::primaryScreen()->geometry();
    const QPixmap picture =
        QGuiApplication::primaryScreen()->grabWindow(0, grabbed.x(), grabbed.y(), grabbed.width(), grabbed.height());
    const QString path = g_outDir + u'/' + name + QStringLiteral(".png");
    if (!picture.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        ++g_nFailures;
        return;
    }
    std::printf("%s\n", qPrintable(path));
}

// Runs show (which opens something modal) and shoots the screen once the modal widget is up, then closes it.
void ShootModal(const QString& name, const QRect& area, const std::function<void()>& show) {
    QTimer::singleShot(400, [name, area] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            modal = QApplication::activePopupWidget();
        }
        Shoot(name, modal != nullptr ? area.united(modal->frameGeometry()) : area);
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
    g_outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs");
    QDir().mkpath(g_outDir);
    zr::ApplyLook();

    COlveskArchiveRepProjDlg mainPage;
    Centre(mainPage);
    mainPage.show();
    auto* path = mainPage.Control<QLineEdit>(COlveskArchiveRepProjDlg::kPath);
    path->setText(QStringLiteral("/home/user/Documents/holiday-photos.zip"));
    Shoot(QStringLiteral("main-page"), mainPage.frameGeometry());

    ShootModal(QStringLiteral("main-page-refusal"), mainPage.frameGeometry(), [&] {
        zr::ShowMessageBox(&mainPage, mainPage.Text(QStringLiteral("invalidPath")), mainPage.AppTitle(),
                           zr::MB_ICONINFORMATION);
    });

    ShootModal(QStringLiteral("help-menu"), mainPage.frameGeometry(),
               [&] { QTest::mouseClick(mainPage.Control<QAbstractButton>(1004), Qt::LeftButton); });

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
    Shoot(QStringLiteral("recovery-mode-page"), recMode->frameGeometry());
    QToolTip::hideText();

    ShootModal(QStringLiteral("about"), recMode->frameGeometry(),
               [&] { recMode->OnHelpCommand(zr::HelpMenu::kAbout); });
    // Closing the box answers No, so the program goes on.
    ShootModal(QStringLiteral("close-question"), recMode->frameGeometry(), [&] { recMode->OnClose(); });
    QDir().rmdir(archive);
    return g_nFailures == 0 ? 0 : 1;
}
