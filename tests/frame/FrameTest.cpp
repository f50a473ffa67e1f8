// The page frame: the chain of pages, Home, the busy guard, Stop, and pages held by a worker.
#include "PageTestSupport.h"
#include "app/BuildSettings.h"
#include "frame/HelpMenu.h"
#include "frame/WizardPage.h"
#include "platform/MessageBoxCodes.h"
#include "platform/testing/ScriptedDesktop.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QWindow>

#include <atomic>
#include <memory>
#include <thread>

namespace {

constexpr int kHome = 1031;
constexpr int kBack = 1010;
constexpr int kStop = 1033;
constexpr int kNext = 1008;
constexpr int kClose = 2;

// A page with every frame control; its Next makes another page of its kind.
class TestPage : public zr::WizardPage {
    Q_OBJECT

public:
    explicit TestPage(zr::WizardPage* creator) : WizardPage(901, creator) {}
    void OnNext() override {
        if (!IsBusy(QStringLiteral("next"))) {
            CreateNextPage(m_pNext);
        }
    }
    QPointer<TestPage> m_pNext;
};

} // namespace

class FrameTest : public QObject {
    Q_OBJECT

    zr::ScriptedDesktop* m_pDesktop = nullptr;
    TestPage* m_pMain = nullptr;

    // main -> second -> third, the third one shown.
    TestPage* OpenThree() {
        m_pMain->OnNext();
        m_pMain->m_pNext->OnNext();
        return m_pMain->m_pNext->m_pNext;
    }

private Q_SLOTS:
    void init() {
        test::ResetApp();
        m_pDesktop = new zr::ScriptedDesktop;
        m_pMain = new TestPage(nullptr);
        m_pMain->show();
    }
    void cleanup() {
        delete m_pMain;
        delete m_pDesktop;
        theApp.m_nRunning.store(0);
    }

    void nextOpensTheNewPageInPlaceAsAWindowOfItsOwn() {
        m_pMain->move(5, 40); // the test page is nearly as wide as the screen
        test::Click(m_pMain, kNext);
        TestPage* second = m_pMain->m_pNext;
        QVERIFY(second != nullptr);
        QVERIFY(second->isVisible());
        QVERIFY(!m_pMain->isVisible());
        QCOMPARE(second->pos(), QPoint(5, 40));
        QVERIFY(second->isWindow());
        QCOMPARE(second->windowHandle()->transientParent(), nullptr);
        QVERIFY(!second->Control(kStop)->isVisible()); // Stop shows only while a worker runs
    }

    // A page that stood partly off the screen brings the next one (Next, Back, Home) back wholly on it, moved as
    // little as needed.
    void pagesOpenWhereThePreviousOneWasWhollyOnScreen_data() {
        QTest::addColumn<int>("button");
        QTest::newRow("Next") << kNext;
        QTest::newRow("Back") << kBack;
        QTest::newRow("Home") << kHome;
    }
    void pagesOpenWhereThePreviousOneWasWhollyOnScreen() {
        QFETCH(int, button);
        TestPage* from = button == kNext ? m_pMain : OpenThree();
        const QRect free = from->screen()->availableGeometry();
        from->move(free.right() - from->width() / 2, free.top() + 30);
        test::Click(from, button);
        const QList<QWidget*> shown = test::VisibleWindows();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown.front() != from);
        QCOMPARE(shown.front()->pos(), QPoint(free.right() + 1 - shown.front()->width(), free.top() + 30));
        QVERIFY(free.contains(shown.front()->frameGeometry()));
    }

    // Help > Help opens the guide; where no browser starts the user is told where the guide is.
    void helpSaysWhereTheGuideIsWhenNoBrowserStarts_data() {
        QTest::addColumn<bool>("opens");
        QTest::newRow("a browser starts") << true;
        QTest::newRow("none does") << false;
    }
    void helpSaysWhereTheGuideIsWhenNoBrowserStarts() {
        QFETCH(bool, opens);
        m_pDesktop->opensAddresses = opens;
        m_pMain->OnHelpCommand(zr::HelpMenu::kHelp);
        const QString guide = zr::BuildSettings::HelpPage();
        QCOMPARE(m_pDesktop->Addresses(), QStringList{guide});
        const QStringList expected{QStringLiteral("The user guide could not be opened: no browser started. Open it "
                                                  "yourself at:\n") +
                                   guide};
        QCOMPARE(m_pDesktop->Texts(), opens ? QStringList() : expected);
    }

    void homeShowsTheMainPageAndKeepsTheOthersHidden() {
        TestPage* third = OpenThree();
        TestPage* second = m_pMain->m_pNext;
        test::Click(third, kHome);
        QCOMPARE(test::VisibleWindows(), QList<QWidget*>{m_pMain});
        QVERIFY(m_pMain->m_pNext == second && second->m_pNext == third); // alive, hidden
        QCOMPARE(third->result(), int(QDialog::Accepted));
    }

    void nextOnTheMainPageReplacesTheWholeChain() {
        TestPage* third = OpenThree();
        QPointer<TestPage> oldSecond = m_pMain->m_pNext;
        QPointer<TestPage> oldThird = third;
        test::Click(third, kHome);
        test::Click(m_pMain, kNext);
        QVERIFY(oldSecond.isNull());
        QVERIFY(oldThird.isNull());
        QVERIFY(m_pMain->m_pNext->m_pNext.isNull());
    }

    void backShowsTheCreatorAndKeepsThePageForItsCreator() {
        TestPage* third = OpenThree();
        test::Click(third, kBack);
        QCOMPARE(test::VisibleWindows(), QList<QWidget*>{m_pMain->m_pNext.data()});
        QCOMPARE(m_pMain->m_pNext->m_pNext.data(), third);
    }

    void busyGuardRefusesWithThePagesMessage_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("Back") << kBack << QStringLiteral("Back is busy.");
        QTest::newRow("Home") << kHome << QStringLiteral("Home is busy.");
        QTest::newRow("Next") << kNext << QStringLiteral("Next is busy.");
        QTest::newRow("Close") << kClose << QStringLiteral("Close is busy.");
        QTest::newRow("close icon") << 1007 << QStringLiteral("Close is busy.");
    }
    void busyGuardRefusesWithThePagesMessage() {
        QFETCH(int, button);
        QFETCH(QString, text);
        TestPage* page = OpenThree();
        const QList<QWidget*> before = test::VisibleWindows();
        theApp.m_nRunning.store(1);
        test::Click(page, button);
        QCOMPARE(m_pDesktop->Texts(), QStringList{text}); // and no question after it
        QCOMPARE(m_pDesktop->Boxes().at(0).style, zr::MB_ICONINFORMATION);
        QCOMPARE(m_pDesktop->Boxes().at(0).owner, page);
        QCOMPARE(test::VisibleWindows(), before);
        QVERIFY(page->m_pNext.isNull());
        QVERIFY(!page->IsQuitPosted());
    }

    void stopAsksOnlyWhileAWorkerRuns() {
        TestPage* page = OpenThree();
        page->OnStop();
        QVERIFY(m_pDesktop->Texts().isEmpty());

        theApp.m_nRunning.store(1);
        page->Control(kStop)->show();
        m_pDesktop->QueueAnswer(zr::IDNO);
        test::Click(page, kStop);
        QCOMPARE(theApp.m_nRunning.load(), 1);
        m_pDesktop->QueueAnswer(zr::IDYES);
        test::Click(page, kStop);
        QCOMPARE(theApp.m_nRunning.load(), 0);
        QCOMPARE(m_pDesktop->Texts(), QStringList(2, QStringLiteral("Are you sure to stop the running process?")));
        QCOMPARE(m_pDesktop->Boxes().at(0).style, zr::MB_YESNO | zr::MB_ICONINFORMATION);
    }

    void heldPageOutlivesItsReplacementUntilItsWorkerReleasesIt() {
        TestPage* third = OpenThree();
        QPointer<TestPage> held = third;
        QPointer<TestPage> oldSecond = m_pMain->m_pNext;
        held->Hold(zr::WizardPage::WorkerKind::Reads);
        test::Click(held, kHome);
        test::Click(m_pMain, kNext); // deletes the old second page, not the held third one
        QVERIFY(oldSecond.isNull());
        QVERIFY(!held.isNull());
        QVERIFY(!held->isVisible());
        QCOMPARE(held->parent(), nullptr);

        std::thread worker([page = held.data()] { page->Release(zr::WizardPage::WorkerKind::Reads); });
        worker.join();
        QTRY_VERIFY(held.isNull());
    }

    // The end of the program waits for a worker that writes (a save), and leaves one that only reads (a scan)
    // behind at once: the pages stay, as the abandoned worker may still use them.
    void endOfProgramWaitsOnlyForWorkersThatWrite_data() {
        QTest::addColumn<bool>("writes");
        QTest::newRow("save") << true;
        QTest::newRow("scan") << false;
    }

    void endOfProgramWaitsOnlyForWorkersThatWrite() {
        QFETCH(bool, writes);
        using Kind = zr::WizardPage::WorkerKind;
        const Kind kind = writes ? Kind::Writes : Kind::Reads;
        TestPage* third = OpenThree();
        QPointer<TestPage> held = third;
        held->Hold(kind);
        std::atomic<bool> mayEnd{writes};
        std::thread worker([page = held.data(), kind, &mayEnd] {
            while (!mayEnd.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            page->Release(kind);
        });
        // A failed check returns early: the worker still ends, and is joined, before the pages go.
        const std::unique_ptr<std::thread, void (*)(std::thread*)> joined(&worker,
                                                                          [](std::thread* thread) { thread->join(); });
        const auto endWorker = qScopeGuard([&] {
            mayEnd.store(true);
            zr::WizardPage::WaitForWorkers(*m_pMain);
        });
        QElapsedTimer ending;
        ending.start();
        QCOMPARE(zr::WizardPage::EndWorkers(*m_pMain), !writes);
        QVERIFY(test::VisibleWindows().isEmpty());
        if (writes)
            QVERIFY(ending.elapsed() >= 90);
        QCOMPARE(zr::WizardPage::WorkersLeft(), !writes);
        QVERIFY(!held.isNull()); // still owned by its creator, which the program deletes next
    }
};

QTEST_MAIN(FrameTest)
#include "FrameTest.moc"
