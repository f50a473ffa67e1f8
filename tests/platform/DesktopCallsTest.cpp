// The desktop calls: answers from the scripted desktop, the check-box result, and calls made from a worker.
#include "platform/DesktopCalls.h"
#include "platform/MessageBoxCodes.h"
#include "platform/UiThreadCall.h"
#include "platform/testing/ScriptedDesktop.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

class DesktopCallsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void unansweredBoxesTakeTheHarmlessAnswer() {
        // Constructing the scripted desktop is all it takes to route zr::ShowMessageBox to it; no
        // desktop is passed to the calls below.
        zr::ScriptedDesktop desktop;
        // No answer is queued, so each box takes its harmless default: OK for a notice, and No for
        // a yes/no question.
        QCOMPARE(zr::ShowMessageBox(nullptr, QStringLiteral("note"), QStringLiteral("cap"), zr::MB_ICONINFORMATION),
                 zr::IDOK);
        QCOMPARE(zr::ShowMessageBox(nullptr, QStringLiteral("ask"), QStringLiteral("cap"),
                                    zr::MB_YESNO | zr::MB_ICONQUESTION),
                 zr::IDNO);
        // Texts keeps each box's text in call order, so index 1 below is the yes/no question.
        QCOMPARE(desktop.Texts(), (QStringList{QStringLiteral("note"), QStringLiteral("ask")}));
        QCOMPARE(desktop.Boxes().at(1).style, zr::MB_YESNO | zr::MB_ICONQUESTION);
        QCOMPARE(desktop.Boxes().at(1).caption, QStringLiteral("cap"));
    }

    // Queued names are handed out one per dialog; once none is left, the dialog returns an empty
    // string, as a cancel does.
    void dialogsAnswerFromTheScriptThenCancel() {
        zr::ScriptedDesktop desktop;
        desktop.QueueFileName(QStringLiteral("/data/a.zip"));
        desktop.QueueFolder(QStringLiteral("/out"));
        QCOMPARE(zr::GetOpenFileName(nullptr, QString()), QStringLiteral("/data/a.zip"));
        QCOMPARE(zr::BrowseForFolder(nullptr, QString()), QStringLiteral("/out"));
        QVERIFY(zr::GetOpenFileName(nullptr, QString()).isEmpty());
        // The cancelled third dialog is counted too, so the count is 3.
        QCOMPARE(desktop.DialogCount(), 3);
    }

    void emptyAddressOpensNothing() {
        zr::ScriptedDesktop desktop;
        // An empty address is dropped before it reaches the desktop, so only the second call is
        // recorded.
        zr::OpenAddress(QString());
        zr::OpenAddress(QStringLiteral("https://www.example.com/"));
        QCOMPARE(desktop.Addresses(), QStringList{QStringLiteral("https://www.example.com/")});
    }

    // The box must be handled on the UI thread while the worker waits for its answer.
    void workerCallsRunOnTheUiThreadAndWait() {
        zr::ScriptedDesktop desktop;
        // Without this queued IDYES the yes/no box would default to IDNO, and the comparison below
        // would wait until it timed out.
        desktop.QueueAnswer(zr::IDYES);
        std::atomic<bool> onUiThread{false};
        // The hook runs on whichever thread handles the box; comparing against the application's
        // thread records whether the call was carried over to the UI thread.
        desktop.onMessageBox = [&](const zr::MessageBoxRequest&) {
            onUiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        };
        std::atomic<int> answer{0};
        // The worker stays blocked inside ShowMessageBox until the UI thread has handled the box
        // and its answer comes back.
        std::thread worker(
            [&] { answer = zr::ShowMessageBox(nullptr, QStringLiteral("stop?"), QString(), zr::MB_YESNO); });
        // QTRY_COMPARE runs the event loop while it polls, which gives the UI thread the chance to
        // serve the call the worker is blocked on.
        QTRY_COMPARE(answer.load(), zr::IDYES);
        // Joining keeps the worker from outliving onUiThread and answer, which it captures by
        // reference.
        worker.join();
        QVERIFY(onUiThread);
    }

    // On the receiver's own thread the function runs inline and its value is returned; from
    // another thread the call goes to the receiver's thread and the caller blocks for the result.
    void callOnUiThreadRunsDirectlyThereAndBlocksAWorker() {
        QObject receiver;
        QCOMPARE(zr::CallOnUiThread(&receiver, [] { return 42; }), 42); // no event loop needed: a direct call

        std::atomic<int> result{0};
        std::atomic<bool> ranOnUiThread{false};
        std::thread worker([&] {
            result = zr::CallOnUiThread(&receiver, [&] {
                // receiver was created on the test's main thread, so receiver.thread() is the UI
                // thread.
                ranOnUiThread = QThread::currentThread() == receiver.thread();
                return 7;
            });
        });
        QTRY_COMPARE(result.load(), 7);
        worker.join();
        QVERIFY(ranOnUiThread);
    }
};

// QTEST_MAIN builds the application object these calls need, and the moc include supplies the
// meta-object for the private slots.
QTEST_MAIN(DesktopCallsTest)
#include "DesktopCallsTest.moc"
