// Drives the road of one damaged archive to the save page on a real X server and saves a picture of the preview
// and of each step of a save: the page ready, the page while it saves, the final message, and a refused
// destination; then the preview of the same archive in Advanced Mode. Run under Xvfb (see CMakeLists.txt); not a
// test.
#include "SaveTestArchives.h"
#include "ScreenShooter.h"
#include "app/COlveskArchiveRepProjApp.h"
#include "pages/COlveskArchiveRepProjDlg.h"
#include "pages/COlveskRecModeDlg.h"
#include "preview/COlveskFilePreviewDlg.h"
#include "program/AppLook.h"
#include "save/COlveskSaveFilesDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

zr::test::ScreenShooter g_shooter{QStringLiteral("save-")};
zr::test::ScreenShooter g_previewShooter{QStringLiteral("preview-")};

// Shoots the next message box once it is up, over the page, then answers it with No (or OK).
void ShootNextBox(const QString& name, QWidget* page) {
    auto* timer = new QTimer(page);
    QObject::connect(timer, &QTimer::timeout, page, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        timer->deleteLater();
        g_shooter.Shoot(name, page->frameGeometry().united(box->frameGeometry()));
        QAbstractButton* no = box->button(QMessageBox::No);
        (no != nullptr ? no : box->button(QMessageBox::Ok))->click();
    });
    timer->start(100);
}

bool WaitFor(const std::function<bool()>& done) {
    if (QTest::qWaitFor(done, 120000))
        return true;
    std::fprintf(stderr, "timed out\n");
    g_shooter.Fail();
    return false;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (argc > 1) {
        g_shooter.SetFolder(QString::fromLocal8Bit(argv[1]));
        g_previewShooter.SetFolder(QString::fromLocal8Bit(argv[1]));
    }
    zr::ApplyLook();

    QTemporaryDir work;
    test::SaveTestArchives archives(work.path());
    QByteArray photo(24 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < photo.size(); ++i)
        photo[i] = static_cast<char>((i * 2654435761u) >> 13);
    const QString archive = archives.Zip(QStringLiteral("holiday-photos.zip"),
                                         {{QStringLiteral("photos/beach.jpg"), photo},
                                          {QStringLiteral("photos/harbour.jpg"), photo.left(3 << 20)},
                                          {QStringLiteral("notes/itinerary.txt"), QByteArray(4000, 'x')},
                                          {QStringLiteral("notes/addresses.txt"), QByteArray(900, 'y')}},
                                         {QStringLiteral("--store"), QStringLiteral("--cut-central"),
                                          QStringLiteral("--corrupt"), QStringLiteral("notes/addresses.txt")});
    const QString out = work.filePath(QStringLiteral("Recovered"));
    QDir().mkpath(out);

    COlveskArchiveRepProjDlg mainPage;
    mainPage.move(QGuiApplication::primaryScreen()->geometry().center() - mainPage.rect().center());
    mainPage.show();
    mainPage.Control<QLineEdit>(COlveskArchiveRepProjDlg::kPath)->setText(archive);
    mainPage.OnNext();
    COlveskRecModeDlg* recMode = mainPage.RecModeDlg();
    recMode->OnNext();
    auto* preview = recMode->findChild<COlveskFilePreviewDlg*>(QString(), Qt::FindDirectChildrenOnly);
    if (!WaitFor([&] {
            return theApp.m_nRunning.load() == 0 && preview->Control(COlveskFilePreviewDlg::kNext)->isVisible();
        }))
        return 1;
    g_previewShooter.Shoot(QStringLiteral("standard"), preview->frameGeometry());
    preview->OnNext();
    auto* page = preview->findChild<COlveskSaveFilesDlg*>(QString(), Qt::FindDirectChildrenOnly);

    page->Control<QLineEdit>(COlveskSaveFilesDlg::kDestination)->setText(out + QStringLiteral("/missing"));
    ShootNextBox(QStringLiteral("refusal"), page);
    page->OnSave();

    page->Control<QLineEdit>(COlveskSaveFilesDlg::kDestination)->setText(out);
    g_shooter.Shoot(QStringLiteral("page"), page->frameGeometry());

    // The picture of the running page is taken while the worker waits for the page to move its bar.
    bool shot = false;
    QObject::connect(page->Control<QProgressBar>(COlveskSaveFilesDlg::kEntryBar), &QProgressBar::valueChanged, page,
                     [&](int value) {
                         if (!shot && value >= 450) {
                             shot = true;
                             g_shooter.Shoot(QStringLiteral("running"), page->frameGeometry());
                         }
                     });
    ShootNextBox(QStringLiteral("done"), page);
    page->OnSave();
    WaitFor([&] {
        return shot && theApp.m_nRunning.load() == 0 && QApplication::activeModalWidget() == nullptr &&
               page->Control(COlveskSaveFilesDlg::kSave)->isVisible();
    });
    zr::WizardPage::WaitForWorkers(mainPage);

    // The same archive in Advanced Mode: a fresh preview page with the dates.
    QTest::mouseClick(recMode->Control<QAbstractButton>(COlveskRecModeDlg::kAdvanced), Qt::LeftButton);
    recMode->OnNext();
    preview = recMode->findChild<COlveskFilePreviewDlg*>(QString(), Qt::FindDirectChildrenOnly);
    if (WaitFor([&] {
            return theApp.m_nRunning.load() == 0 && preview->Control(COlveskFilePreviewDlg::kNext)->isVisible();
        }))
        g_previewShooter.Shoot(QStringLiteral("advanced"), preview->frameGeometry());
    zr::WizardPage::WaitForWorkers(mainPage);
    return std::max(g_shooter.ExitCode(), g_previewShooter.ExitCode());
}
