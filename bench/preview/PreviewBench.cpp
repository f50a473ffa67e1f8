// The preview page against its baselines, in one run: the time from Next on the recovery-mode page until the
// count is shown, versus the command-line scan of the same archive plus as many empty synchronous UI-thread
// calls as entries; and the longest pause of a 10 ms UI-thread timer while the page scans.
#include "COlveskArchiveRepProjApp.h"
#include "COlveskFilePreviewDlg.h"
#include "COlveskRecModeDlg.h"
#include "ScriptedDesktop.h"

#include <UiThreadCall.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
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
    double longestPauseMs = 0;
};

// Ends loop when the watched label is shown.
class ShowWatcher : public QObject {
public:
    explicit ShowWatcher(QEventLoop& loop) : m_loop(loop) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show)
            m_loop.quit();
        return false;
    }

private:
    QEventLoop& m_loop;
};

PageRun RunPage(const QString& archive, int mode) {
    theApp.m_nInputMode = 1;
    theApp.m_strZipPath = archive;
    COlveskRecModeDlg recMode(nullptr);
    recMode.show();
    recMode.Control<QRadioButton>(mode == 2 ? COlveskRecModeDlg::kAdvanced : COlveskRecModeDlg::kStandard)->click();

    PageRun run;
    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        run.longestPauseMs = std::max(run.longestPauseMs, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });
    QEventLoop loop;
    ShowWatcher watcher(loop);

    clock.start();
    sinceTick.start();
    ticker.start();
    recMode.OnNext();
    auto* page = recMode.findChild<COlveskFilePreviewDlg*>();
    page->Control(COlveskFilePreviewDlg::kCount)->installEventFilter(&watcher);
    loop.exec();
    run.seconds = clock.nsecsElapsed() / 1e9;
    run.longestPauseMs = std::max(run.longestPauseMs, sinceTick.nsecsElapsed() / 1e6);
    ticker.stop();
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

// count empty calls from a worker, each run on the UI thread while the worker waits.
double EmptyUiCalls(int count) {
    QObject receiver;
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    std::thread worker([&] {
        for (int i = 0; i < count; ++i)
            zr::CallOnUiThread(&receiver, [] {});
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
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

    std::printf("%-9s %8s %9s %9s %9s %9s %7s %10s\n", "mode", "entries", "page s", "cli s", "calls s", "base s",
                "ratio", "pause ms");
    for (int mode : {1, 2}) {
        std::vector<double> page, baseCli, baseCalls, pauses;
        int entries = 0;
        for (int i = 0; i < runs; ++i) {
            const PageRun run = RunPage(archive, mode);
            entries = run.entries;
            page.push_back(run.seconds);
            pauses.push_back(run.longestPauseMs);
            baseCli.push_back(RunCli(cli, archive, mode));
            baseCalls.push_back(EmptyUiCalls(entries));
        }
        const double base = Median(baseCli) + Median(baseCalls);
        std::printf("%-9s %8d %9.3f %9.3f %9.3f %9.3f %7.2f %10.1f\n", mode == 1 ? "standard" : "advanced", entries,
                    Median(page), Median(baseCli), Median(baseCalls), base, Median(page) / base,
                    *std::max_element(pauses.begin(), pauses.end()));
    }
    std::printf("ratio: page time / (command-line scan + one empty UI-thread call per entry); target <= 2.\n"
                "pause: the longest gap between ticks of a 10 ms UI-thread timer during the page's scans; "
                "target <= 100.\n");
    return 0;
}
