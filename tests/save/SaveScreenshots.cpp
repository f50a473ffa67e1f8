// Drives the road of one damaged archive to the save page on a real X server and saves a picture of the preview
// and of each step of a save: the page ready, the page while it saves, the final message, and a refused
// destination; then the preview of the same archive in Advanced Mode; then a list save with its passwords asked up
// front and its short final message. Run under Xvfb (see CMakeLists.txt); not a
// test.
#include "SaveTestArchives.h"
#include "ScreenShooter.h"
#include "app/COlveskArchiveRepProjApp.h"
#include "pages/COlveskArchiveRepProjDlg.h"
#include "pages/COlveskRecModeDlg.h"
#include "preview/COlveskFilePreviewDlg.h"
#include "program/AppLook.h"
#include "save/ArchivePasswordsDialog.h"
#include "save/COlveskSaveFilesDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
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

// A zip file of two small files encrypted with password, made by zip.
QString EncryptedZip(const QString& folder, const QString& name, const QString& password) {
    QDir().mkpath(folder);
    for (const char* file : {"minutes.txt", "budget.csv"}) {
        QFile text(folder + u'/' + QLatin1String(file));
        if (text.open(QIODevice::WriteOnly))
            text.write(QByteArray(3000, 'm'));
    }
    QProcess zip;
    zip.setWorkingDirectory(folder);
    zip.start(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-e"), QStringLiteral("-P"), password, name,
                                      QStringLiteral("minutes.txt"), QStringLiteral("budget.csv")});
    zip.waitForFinished();
    return folder + u'/' + name;
}

// A list of three encrypted archives and many that are gone: the passwords asked up front, and the short message
// at the end however many failed.
void ShootListSave(zr::WizardPage& mainPage, const QTemporaryDir& work) {
    const QString folder = work.filePath(QStringLiteral("Meetings"));
    QStringList list;
    int n = 0;
    for (const char* name : {"board-2023.zip", "board-2024.zip", "team-offsite.zip"})
        list << EncryptedZip(folder, QLatin1String(name), QStringLiteral("secret%1").arg(++n));
    for (int i = 1; i <= 40; ++i)
        list << work.filePath(QStringLiteral("Archive/backup-%1.zip").arg(i, 2, 10, QLatin1Char('0')));
    const QString out = work.filePath(QStringLiteral("Repaired"));
    QDir().mkpath(out);
    theApp.m_nInputMode = zr::InputMode::Multiple;
    theApp.m_nRecoveryMode = zr::ScanMode::Standard;
    auto* page = new COlveskSaveFilesDlg(&mainPage);
    page->SetArchives(list);
    page->move(QGuiApplication::primaryScreen()->geometry().center() - page->rect().center());
    page->show();
    page->Control<QLineEdit>(COlveskSaveFilesDlg::kDestination)->setText(out);
    auto* timer = new QTimer(page);
    QObject::connect(timer, &QTimer::timeout, page, [=] {
        auto* dialog = qobject_cast<zr::ArchivePasswordsDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        timer->deleteLater();
        int field = 0;
        for (auto* edit : dialog->findChildren<QLineEdit*>())
            edit->setText(QStringLiteral("secret%1").arg(++field == 3 ? 9 : field));
        g_shooter.Shoot(QStringLiteral("passwords"), dialog->frameGeometry());
        dialog->findChild<QPushButton*>(QStringLiteral("ok"))->click();
        ShootNextBox(QStringLiteral("list-done"), page);
    });
    timer->start(100);
    // The offer to try the wrong password again is declined.
    auto* retry = new QTimer(page);
    QObject::connect(retry, &QTimer::timeout, page, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box != nullptr && box->text().startsWith(QStringLiteral("The password did not open"))) {
            retry->deleteLater();
            box->button(QMessageBox::No)->click();
        }
    });
    retry->start(100);
    page->OnSave();
    QPointer<QTimer> retryLeft(retry);
    WaitFor([&] {
        return theApp.m_nRunning.load() == 0 && QApplication::activeModalWidget() == nullptr &&
               page->Control(COlveskSaveFilesDlg::kSave)->isVisible() && retryLeft.isNull();
    });
    zr::WizardPage::WaitForWorkers(mainPage);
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
    ShootListSave(mainPage, work);
    return std::max(g_shooter.ExitCode(), g_previewShooter.ExitCode());
}
