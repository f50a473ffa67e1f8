// The preview page against its baselines, in one run: the time from Next on the recovery-mode page until the
// count is shown, versus the command-line scan of the same archive plus as many empty synchronous UI-thread
// calls as entries; and the longest pause of a 10 ms UI-thread timer while the page scans.
#include "app/COlveskArchiveRepProjApp.h"
#include "pages/COlveskRecModeDlg.h"
#include "platform/UiThreadCall.h"
#include "platform/testing/ScriptedDesktop.h"
#include "preview/COlveskFilePreviewDlg.h"
#include "scan/AdvancedScan.h"
#include "scan/RecoveredEntry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

struct PageRun {
    double seconds = 0;
    int entries = 0;
    double openMs = 0;         // Next until the page stands, before its worker's first call
    double longestPauseMs = 0; // while the scan runs
    double listSeconds = 0;    // Advanced: from the end of the scan (the bar appears) until the count is shown
};

// The longest gap between the ticks of a 10 ms timer on the UI thread, from Start until Stop.
class PauseMeter {
public:
    PauseMeter() {
        m_ticker.setTimerType(Qt::PreciseTimer);
        m_ticker.setInterval(10);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] { Tick(); });
    }
    void Start() {
        m_longestMs = 0;
        m_sinceTick.start();
        m_ticker.start();
    }
    double Stop() {
        Tick();
        m_ticker.stop();
        return m_longestMs;
    }

private:
    void Tick() {
        m_longestMs = std::max(m_longestMs, m_sinceTick.nsecsElapsed() / 1e6);
        m_sinceTick.restart();
    }

    QTimer m_ticker;
    QElapsedTimer m_sinceTick;
    double m_longestMs = 0;
};

// Notes when the watched widget is shown; ends loop then, if given one.
class ShowWatcher : public QObject {
public:
    ShowWatcher(const QElapsedTimer& clock, QEventLoop* loop) : m_clock(clock), m_loop(loop) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            m_shownAt = m_clock.nsecsElapsed() / 1e9;
            if (m_loop)
                m_loop->quit();
        }
        return false;
    }
    double ShownAt() const { return m_shownAt; }

private:
    const QElapsedTimer& m_clock;
    QEventLoop* m_loop;
    double m_shownAt = 0;
};

PageRun RunPage(const QString& archive, int mode) {
    theApp.m_nInputMode = zr::InputMode::Single;
    theApp.m_strZipPath = archive;
    COlveskRecModeDlg recMode(nullptr);
    recMode.show();
    recMode.Control<QRadioButton>(mode == 2 ? COlveskRecModeDlg::kAdvanced : COlveskRecModeDlg::kStandard)->click();

    PageRun run;
    QElapsedTimer clock;
    PauseMeter pauses;
    QEventLoop loop;
    ShowWatcher countShown(clock, &loop);
    ShowWatcher barShown(clock, nullptr);

    clock.start();
    recMode.OnNext();
    run.openMs = clock.nsecsElapsed() / 1e6;
    pauses.Start();
    auto* page = recMode.findChild<COlveskFilePreviewDlg*>();
    page->Control(COlveskFilePreviewDlg::kCount)->installEventFilter(&countShown);
    page->Control(COlveskFilePreviewDlg::kProgress)->installEventFilter(&barShown);
    loop.exec();
    run.seconds = countShown.ShownAt();
    run.listSeconds = run.seconds - barShown.ShownAt();
    run.longestPauseMs = pauses.Stop();
    run.entries = page->List().Model().GetItemCount();
    zr::WizardPage::WaitForWorkers(recMode);
    return run;
}

double RunCli(const QString& cli, const QString& archive, int mode) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(cli, {QStringLiteral("scan"), QStringLiteral("--mode"),
                        mode == 2 ? QStringLiteral("advanced") : QStringLiteral("standard"), QStringLiteral("--format"),
                        QStringLiteral("json"), archive});
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        std::fprintf(stderr, "the command-line scan failed\n");
    return clock.nsecsElapsed() / 1e9;
}

struct CallsRun {
    double seconds = 0;
    double longestPauseMs = 0;
};

// count empty calls from a worker, each run on the UI thread while the worker waits.
CallsRun EmptyUiCalls(int count) {
    QObject receiver;
    QEventLoop loop;
    PauseMeter pauses;
    QElapsedTimer clock;
    clock.start();
    pauses.Start();
    std::thread worker([&] {
        for (int i = 0; i < count; ++i)
            zr::CallOnUiThread(&receiver, [] {});
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    return {clock.nsecsElapsed() / 1e9, pauses.Stop()};
}

// The Advanced scan into an empty record list; the command line streams its records instead of keeping them.
double AppAdvancedScan(const QString& archive) {
    std::vector<zr::RecoveredEntry> records;
    QElapsedTimer clock;
    clock.start();
    zr::ScanArchiveAdvanced(QFile::encodeName(archive).toStdString(), records);
    return clock.nsecsElapsed() / 1e9;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: preview_bench ARCHIVE ZIP-REPAIR-CLI [RUNS]\n");
        return 2;
    }
    const QString archive = QString::fromLocal8Bit(argv[1]);
    const QString cli = QString::fromLocal8Bit(argv[2]);
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    zr::ScriptedDesktop desktop; // no box may wait for a click

    std::printf("%-9s %8s %7s %7s %7s %7s %6s %8s %8s %8s %7s %9s\n", "mode", "entries", "page s", "cli s", "calls s",
                "base s", "ratio", "pause ms", "base ms", "open ms", "list s", "app scan s");
    for (int mode : {1, 2}) {
        std::vector<double> page, baseCli, baseCalls, pauses, basePauses, opens, lists, appScan;
        int entries = 0;
        for (int i = 0; i < runs; ++i) {
            const PageRun run = RunPage(archive, mode);
            entries = run.entries;
            page.push_back(run.seconds);
            pauses.push_back(run.longestPauseMs);
            opens.push_back(run.openMs);
            lists.push_back(run.listSeconds);
            baseCli.push_back(RunCli(cli, archive, mode));
            const CallsRun calls = EmptyUiCalls(entries);
            baseCalls.push_back(calls.seconds);
            basePauses.push_back(calls.longestPauseMs);
            if (mode == 2)
                appScan.push_back(AppAdvancedScan(archive));
        }
        const double base = Median(baseCli) + Median(baseCalls);
        const bool advanced = mode == 2;
        std::printf("%-9s %8d %7.3f %7.3f %7.3f %7.3f %6.2f %8.1f %8.1f %8.1f", advanced ? "advanced" : "standard",
                    entries, Median(page), Median(baseCli), Median(baseCalls), base, Median(page) / base,
                    Median(pauses), Median(basePauses), Median(opens));
        if (advanced)
            std::printf(" %7.3f %9.3f\n", Median(lists), Median(appScan));
        else
            std::printf(" %7s %9s\n", "-", "-");
    }
    std::printf("ratio: page time (Next until the count is shown) / (command-line scan + one empty UI-thread\n"
                "call per entry); target <= 2. pause: the longest gap between ticks of a 10 ms UI-thread timer while\n"
                "the page scans (target <= 100); base ms: the same during the empty calls, what the machine alone\n"
                "gives. open: Next until the page stands. Advanced only: list s, the page's listing after its scan;\n"
                "app scan s, the application's Advanced scan alone into an empty record list (the command line\n"
                "streams its records instead of keeping them). Medians of the runs.\n");
    return 0;
}
