// The preview page against the command-line scan, in one run: the time from Next on the recovery-mode page until
// the count is shown, versus the command-line scan of the same archive in the same mode; and the longest pause of
// a 10 ms UI-thread timer while the page scans. One mode per run, so that the run's peak memory is the mode's.
#include "app/COlveskArchiveRepProjApp.h"
#include "pages/COlveskRecModeDlg.h"
#include "platform/testing/ScriptedDesktop.h"
#include "preview/COlveskFilePreviewDlg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QProcess>
#include <QRadioButton>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct PageRun {
    double seconds = 0;
    int entries = 0;
    double openMs = 0;            // Next until the page stands, before its worker's first call
    double openCpuMs = 0;         // the same in the UI thread's processor time
    double longestPauseMs = 0;    // while the scan runs
    double longestEventCpuMs = 0; // the processor time of the longest UI-thread event while the scan runs
    QByteArray longestEvent;
    double listSeconds = 0; // Advanced: from the end of the scan (the bar appears) until the count is shown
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
        m_clock.start();
        m_ticker.start();
    }
    double Stop() {
        Tick();
        m_ticker.stop();
        return m_longestMs;
    }

private:
    void Tick() {
        const double gap = m_sinceTick.nsecsElapsed() / 1e6;
        if (gap > m_longestMs && getenv("ZR_PAUSE_TRACE"))
            std::fprintf(stderr, "gap %.1f ms ending at %.3f s\n", gap, m_clock.nsecsElapsed() / 1e9);
        m_longestMs = std::max(m_longestMs, gap);
        m_sinceTick.restart();
    }

    QTimer m_ticker;
    QElapsedTimer m_sinceTick;
    QElapsedTimer m_clock;
    double m_longestMs = 0;
};

// This thread's processor time so far, in milliseconds: unlike the wall clock, it does not count the time other
// processes of a busy machine take the processor away.
double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Times every outermost UI-thread event by the processor time it takes, and keeps the longest since Reset. With
// ZR_PAUSE_TRACE set, prints each event of 30 ms or more, or of 10 ms of processor or more: its receiver's class and
// name, the event's type and both times.
class TracingApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (m_depth > 0)
            return QApplication::notify(receiver, event);
        QElapsedTimer wall;
        wall.start();
        const double cpuAtStart = ThreadCpuMs();
        const int type = event->type(); // the event may be gone once delivered
        const QByteArray what =
            QByteArray(receiver->metaObject()->className()) + " '" + receiver->objectName().toLocal8Bit() + "'";
        ++m_depth;
        const bool done = QApplication::notify(receiver, event);
        --m_depth;
        const double cpu = ThreadCpuMs() - cpuAtStart;
        const double ms = wall.nsecsElapsed() / 1e6;
        if (cpu > m_longestCpuMs) {
            m_longestCpuMs = cpu;
            m_longest = what + " event " + QByteArray::number(type);
        }
        if ((ms >= 30 || cpu >= 10) && m_trace)
            std::fprintf(stderr, "  event %d to %s took %.1f ms, %.1f ms of processor\n", type, what.constData(), ms,
                         cpu);
        return done;
    }
    void Reset() {
        m_longestCpuMs = 0;
        m_longest.clear();
    }
    double LongestCpuMs() const { return m_longestCpuMs; }
    const QByteArray& Longest() const { return m_longest; }

private:
    const bool m_trace = getenv("ZR_PAUSE_TRACE") != nullptr;
    int m_depth = 0;
    double m_longestCpuMs = 0;
    QByteArray m_longest;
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

    auto* app = static_cast<TracingApplication*>(QCoreApplication::instance());
    clock.start();
    const double cpuAtNext = ThreadCpuMs();
    recMode.OnNext();
    run.openMs = clock.nsecsElapsed() / 1e6;
    run.openCpuMs = ThreadCpuMs() - cpuAtNext;
    app->Reset();
    pauses.Start();
    auto* page = recMode.findChild<COlveskFilePreviewDlg*>();
    page->Control(COlveskFilePreviewDlg::kCount)->installEventFilter(&countShown);
    page->Control(COlveskFilePreviewDlg::kProgress)->installEventFilter(&barShown);
    loop.exec();
    run.seconds = countShown.ShownAt();
    run.listSeconds = run.seconds - barShown.ShownAt();
    if (getenv("ZR_PAUSE_TRACE"))
        std::fprintf(stderr, "bar shown %.3f s, count shown %.3f s\n", barShown.ShownAt(), run.seconds);
    run.longestPauseMs = pauses.Stop();
    run.longestEventCpuMs = app->LongestCpuMs();
    run.longestEvent = app->Longest();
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
                        mode == 2 ? QStringLiteral("advanced") : QStringLiteral("standard"), archive});
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        std::fprintf(stderr, "the command-line scan failed\n");
    return clock.nsecsElapsed() / 1e9;
}

// The longest pause of the same timer while the UI thread has nothing to do: what the machine alone gives.
double IdlePause(int milliseconds) {
    PauseMeter pauses;
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    pauses.Start();
    loop.exec();
    return pauses.Stop();
}

// This process's peak resident memory so far, without the command-line runs it started.
double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TracingApplication app(argc, argv);
    const QString mode = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    if (argc < 4 || (mode != QStringLiteral("standard") && mode != QStringLiteral("advanced"))) {
        std::fprintf(stderr, "usage: preview_bench ARCHIVE ZIP-REPAIR-CLI standard|advanced [RUNS]\n");
        return 2;
    }
    const QString archive = QString::fromLocal8Bit(argv[1]);
    const QString cli = QString::fromLocal8Bit(argv[2]);
    const int modeNumber = mode == QStringLiteral("advanced") ? 2 : 1;
    const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 3;
    zr::ScriptedDesktop desktop; // no box may wait for a click

    std::vector<double> page, baseCli, pauses, idlePauses, opens, lists, eventCpu, openCpu;
    int entries = 0;
    QByteArray longestEvent;
    double longestEventCpu = 0;
    IdlePause(300); // the first turns of the event loop set things up once: not what the machine gives
    for (int i = 0; i < runs; ++i) {
        idlePauses.push_back(IdlePause(2000));
        const PageRun run = RunPage(archive, modeNumber);
        entries = run.entries;
        page.push_back(run.seconds);
        pauses.push_back(run.longestPauseMs);
        opens.push_back(run.openMs);
        lists.push_back(run.listSeconds);
        eventCpu.push_back(run.longestEventCpuMs);
        openCpu.push_back(run.openCpuMs);
        if (run.longestEventCpuMs > longestEventCpu) {
            longestEventCpu = run.longestEventCpuMs;
            longestEvent = run.longestEvent;
        }
        baseCli.push_back(RunCli(cli, archive, modeNumber));
    }
    std::printf("%-9s %9s %8s %8s %6s %9s %8s %8s %8s %8s\n", "mode", "entries", "page s", "cli s", "ratio", "pause ms",
                "idle ms", "page MB", "open ms", "list s");
    std::printf("%-9s %9d %8.3f %8.3f %6.2f %9.1f %8.1f %8.0f %8.1f", qPrintable(mode), entries, Median(page),
                Median(baseCli), Median(page) / Median(baseCli), Median(pauses), Median(idlePauses), PeakMegabytes(),
                Median(opens));
    if (modeNumber == 2)
        std::printf(" %8.3f\n", Median(lists));
    else
        std::printf(" %8s\n", "-");
    const double pause = Median(pauses);
    const double idle = Median(idlePauses);
    std::printf(
        "UI pauses: longest %.1f ms, idle %.1f ms, above idle %.1f ms, pause / idle %.2f; longest event %.1f ms of\n"
        "processor (longest of all runs: %.1f ms, %s); Next %.1f ms of processor\n",
        pause, idle, pause - idle, pause / idle, Median(eventCpu), longestEventCpu, longestEvent.constData(),
        Median(openCpu));
    std::printf("ratio: page time (Next until the count is shown) / command-line scan in the same mode; target <= 3.\n"
                "pause: the longest gap between ticks of a 10 ms UI-thread timer while the page scans; target < 100.\n"
                "idle: the same over 2 s with nothing to do, what the machine alone gives. page MB: this process's\n"
                "peak memory (the command-line runs not counted).\n"
                "open: Next until the page stands; list s (Advanced): from the end of the scan until the count\n"
                "is shown. longest event: the UI thread's processor time in its longest event while the page scans,\n"
                "which a busy machine does not inflate. Medians of %d runs.\n",
                runs);
    return 0;
}
