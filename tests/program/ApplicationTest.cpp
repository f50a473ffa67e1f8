// The application object: its initial state and the start, refused or run until Close.
#include "app/COlveskArchiveRepProjApp.h"
#include "frame/WizardPage.h"
#include "platform/MessageBoxCodes.h"
#include "platform/testing/ScriptedDesktop.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Each start test drives the shared theApp through InitInstance with a ScriptedDesktop in scope:
// the test queues the answers its message boxes get, in order, and reads back the boxes they
// showed.
class ApplicationTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_tmp;

private Q_SLOTS:
    // Runs before every test function, so anything the program places under TMPDIR lands in m_tmp,
    // which QTemporaryDir removes by default when the fixture goes.
    void initTestCase() { qputenv("TMPDIR", QFile::encodeName(m_tmp.path())); }

    void everyFieldStartsAtItsInitialValue() {
        static_assert(std::atomic<int>::is_always_lock_free);
        // A separately constructed object that is never started, so its fields show the values
        // that construction alone gives.
        const COlveskArchiveRepProjApp app;
        QCOMPARE(app.m_nRunning.load(), 0);
        QVERIFY(app.m_nInputMode == zr::InputMode::None);
        QVERIFY(app.m_nRecoveryMode == zr::ScanMode::None);
        QVERIFY(app.m_strZipPath.isEmpty());
        QVERIFY(app.m_strTempDir.isEmpty());
    }

    void secondInstanceIsRefusedWithTheMessageAndNoPage() {
        zr::ScriptedDesktop desktop;
        // With the lock held elsewhere, InitInstance shows exactly one box and returns 0 without
        // building a window.
        QCOMPARE(theApp.InitInstance(zr::InstanceLock::State::HeldElsewhere), 0);
        QCOMPARE(desktop.Boxes().size(), 1);
        const zr::MessageBoxRequest box = desktop.Boxes().at(0);
        QCOMPARE(box.text, QStringLiteral("Another instance of application is already running"));
        QCOMPARE(box.caption, QStringLiteral("Olvesk Zip Repair(Demo) v22.0"));
        QCOMPARE(box.style, zr::MB_ICONINFORMATION);
        QCOMPARE(box.owner, nullptr);
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    // A lock that could not be taken for another reason lets the program start; Close answered Yes ends it.
    void startRunsTheMainPageUntilCloseIsConfirmed_data() {
        // The lock state travels as int, so the data column needs no metatype for the enum; the
        // test casts it back before the call.
        QTest::addColumn<int>("lockState");
        QTest::newRow("acquired") << int(zr::InstanceLock::State::Acquired);
        QTest::newRow("unavailable") << int(zr::InstanceLock::State::Unavailable);
    }
    void startRunsTheMainPageUntilCloseIsConfirmed() {
        QFETCH(int, lockState);
        zr::ScriptedDesktop desktop;
        desktop.QueueAnswer(zr::IDNO);
        desktop.QueueAnswer(zr::IDYES);
        QString shownTitle;
        // Queued before InitInstance, which does not return until Close is confirmed, so this runs
        // inside its event loop once the page is up.
        QTimer::singleShot(0, [&] {
            auto* page = qobject_cast<zr::WizardPage*>(QApplication::activeWindow());
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (widget->isVisible() && page == nullptr) {
                    page = qobject_cast<zr::WizardPage*>(widget);
                }
            }
            // A failing QVERIFY here returns only from the lambda; the empty title then fails the
            // comparison after InitInstance.
            QVERIFY(page != nullptr);
            shownTitle = page->windowTitle();
            page->OnClose(); // No: the program goes on
            QVERIFY(page->isVisible());
            page->OnClose(); // Yes
        });
        QCOMPARE(theApp.InitInstance(static_cast<zr::InstanceLock::State>(lockState)), 0);
        QCOMPARE(shownTitle, QStringLiteral("Olvesk Zip Repair(Demo) v22.0"));
        // One identical question per OnClose call: the first got IDNO, the second IDYES.
        QCOMPARE(desktop.Texts(), QStringList(2, QStringLiteral("Do you want to close the application?")));
        QCOMPARE(theApp.ExitInstance(), 0);
    }

    // An archive named on the command line: the main page opens on "Select single file" with its path.
    void startWithAnArchiveFillsThePath() {
        zr::ScriptedDesktop desktop;
        desktop.QueueAnswer(zr::IDYES);
        QString shownPath;
        QTimer::singleShot(0, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* page = qobject_cast<zr::WizardPage*>(widget); page != nullptr && page->isVisible()) {
                    // The test takes the QLineEdit with id 1002 as the page's path field.
                    shownPath = page->Control<QLineEdit>(1002)->text();
                    page->OnClose();
                }
            }
        });
        QCOMPARE(theApp.InitInstance(zr::InstanceLock::State::Acquired, QStringLiteral("/data/given.zip")), 0);
        QCOMPARE(shownPath, QStringLiteral("/data/given.zip"));
    }
};

QTEST_MAIN(ApplicationTest)
#include "ApplicationTest.moc"
