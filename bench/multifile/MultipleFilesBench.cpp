// The multiple-files page and the save of many zip files against their baselines, in one run: the folder search
// from the chosen folder to the idle layout against `find DIR -iname '*.zip'` on the same warm tree, with the
// longest pause of a 10 ms UI-thread timer; adding 10,000 paths to 10,000 rows against adding them to an empty
// list; and saving 50 small damaged archives from the page against `zip-repair-cli repair` on the same 50.
#include "app/COlveskArchiveRepProjApp.h"
#include "multifile/COlveskMultipleFilesDlg.h"
#include "pages/COlveskArchiveRepProjDlg.h"
#include "pages/COlveskRecModeDlg.h"
#include "platform/testing/ScriptedDesktop.h"
#include "save/COlveskSaveFilesDlg.h"
#include "save/PasswordDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The longest gap between the ticks of a 10 ms timer on the UI thread while it runs.
class PauseMeter {
public:
    PauseMeter() {
        m_ticker.setTimerType(Qt::PreciseTimer);
        m_ticker.setInterval(10);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] { Tick(); });
        m_sinceTick.start();
        m_ticker.start();
    }
    double LongestMs() {
        Tick();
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

void RunUntil(const std::function<bool()>& done) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(1);
    loop.exec();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// CPU seconds (user and system) of this process, of the calling thread, or of the children that have been waited
// for.
double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Wall-clock and CPU seconds of a piece of work.
struct Timing {
    double wall = 0;
    double cpu = 0;
};

Timing TimeProcess(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    const double cpuBefore = CpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    process.waitForFinished(-1);
    return {clock.nsecsElapsed() / 1e9, CpuSeconds(RUSAGE_CHILDREN) - cpuBefore};
}

// The road to a fresh multiple-files page, as the user takes it.
class Road {
public:
    explicit Road(bool advanced = false) {
        theApp.m_nRunning.store(0);
        m_main = std::make_unique<COlveskArchiveRepProjDlg>();
        m_main->show();
        m_main->Control<QRadioButton>(COlveskArchiveRepProjDlg::kMultiple)->click();
        m_main->OnNext();
        COlveskRecModeDlg* mode = m_main->RecModeDlg();
        mode->Control<QRadioButton>(advanced ? COlveskRecModeDlg::kAdvanced : COlveskRecModeDlg::kStandard)->click();
        mode->OnNext();
        m_page = mode->MultipleFilesDlg();
    }
    ~Road() { zr::WizardPage::WaitForWorkers(*m_main); } // a worker releases its page as its very last step
    Road(const Road&) = delete;
    Road& operator=(const Road&) = delete;

    COlveskMultipleFilesDlg& Page() { return *m_page; }

    double Run(int button) {
        QElapsedTimer clock;
        clock.start();
        m_page->Control<QAbstractButton>(button)->click();
        RunUntil([this] { return !m_page->IsWorking(); });
        return clock.nsecsElapsed() / 1e9;
    }

private:
    std::unique_ptr<COlveskArchiveRepProjDlg> m_main;
    COlveskMultipleFilesDlg* m_page = nullptr;
};

QStringList FilesUnder(const QString& folder, const QString& pattern) {
    QStringList files;
    QDirIterator it(folder, {pattern}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

// Folder search against find, both on the warm tree.
void BenchSearch(zr::ScriptedDesktop& desktop, const QString& tree, int runs) {
    TimeProcess(QStringLiteral("find"), {tree, QStringLiteral("-iname"), QStringLiteral("*.zip")});
    std::vector<double> search, find, pauses;
    int found = 0;
    for (int run = 0; run < runs; ++run) {
        find.push_back(
            TimeProcess(QStringLiteral("find"), {tree, QStringLiteral("-iname"), QStringLiteral("*.zip")}).wall);
        Road road;
        desktop.QueueFolder(tree);
        PauseMeter meter;
        search.push_back(road.Run(COlveskMultipleFilesDlg::kSearchFiles));
        pauses.push_back(meter.LongestMs());
        found = static_cast<int>(road.Page().Files().size());
    }
    std::printf("folder search: %d archives listed in %.3f s; find -iname: %.3f s; ratio %.2f (at most 10); "
                "longest pause %.0f ms (at most 100)\n",
                found, Median(search), Median(find), Median(search) / Median(find),
                *std::max_element(pauses.begin(), pauses.end()));
}

// Adding 10,000 paths to 10,000 rows against adding them to none.
void BenchAdd(zr::ScriptedDesktop& desktop, const QString& tree, int runs) {
    const QStringList zips = FilesUnder(tree, QStringLiteral("*.zip")).mid(0, 10000);
    const QStringList others = FilesUnder(tree, QStringLiteral("*.txt")).mid(0, 10000);
    std::vector<double> toEmpty, toFull;
    for (int run = 0; run < runs; ++run) {
        Road empty;
        desktop.QueueFileNames(zips);
        toEmpty.push_back(empty.Run(COlveskMultipleFilesDlg::kAddFiles));
        Road full;
        desktop.QueueFileNames(others);
        full.Run(COlveskMultipleFilesDlg::kAddFiles);
        desktop.QueueFileNames(zips);
        toFull.push_back(full.Run(COlveskMultipleFilesDlg::kAddFiles));
    }
    std::printf("add 10,000 paths: to 10,000 rows %.3f s, to none %.3f s; ratio %.2f (at most 3)\n", Median(toFull),
                Median(toEmpty), Median(toFull) / Median(toEmpty));
}

// Saving 50 damaged archives from the page against the command-line tool on the same 50. A few of them have an
// entry whose damaged flags say "encrypted": the page asks for a password, and the bench skips those entries as
// the command-line tool does without a password file.
void BenchSave(zr::ScriptedDesktop& desktop, const QString& data, const QString& cli, int runs) {
    QTimer skipPassword;
    QObject::connect(&skipPassword, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<zr::PasswordDialog*>(QApplication::activeModalWidget()))
            dialog->findChild<QPushButton*>(QStringLiteral("skip"))->click();
    });
    skipPassword.start(10);
    const QStringList archives = FilesUnder(data + QStringLiteral("/archives"), QStringLiteral("*.zip"));
    std::vector<double> page, command, pageCpu, uiCpu, commandCpu;
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir out;
        const QString pageOut = out.filePath(QStringLiteral("page"));
        const QString cliOut = out.filePath(QStringLiteral("cli"));
        QDir().mkpath(pageOut);
        QDir().mkpath(cliOut);
        const Timing cliTime = TimeProcess(
            cli, QStringList{QStringLiteral("repair"), QStringLiteral("-q"), QStringLiteral("-o"), cliOut} + archives);
        command.push_back(cliTime.wall);
        commandCpu.push_back(cliTime.cpu);
        Road road;
        desktop.QueueFileNames(archives);
        road.Run(COlveskMultipleFilesDlg::kAddFiles);
        road.Page().OnNext();
        auto* save = road.Page().findChild<COlveskSaveFilesDlg*>();
        save->Control<QLineEdit>(COlveskSaveFilesDlg::kDestination)->setText(pageOut);
        const auto boxes = desktop.Boxes().size();
        const double cpuBefore = CpuSeconds(RUSAGE_SELF);
        const double uiBefore = CpuSeconds(RUSAGE_THREAD);
        QElapsedTimer clock;
        clock.start();
        save->OnSave();
        RunUntil([&] { return theApp.m_nRunning.load() == 0 && desktop.Boxes().size() > boxes; });
        page.push_back(clock.nsecsElapsed() / 1e9);
        pageCpu.push_back(CpuSeconds(RUSAGE_SELF) - cpuBefore);
        uiCpu.push_back(CpuSeconds(RUSAGE_THREAD) - uiBefore);
    }
    std::printf("save 50 archives: page %.3f s wall, %.3f s CPU (UI thread %.3f s); zip-repair-cli repair %.3f s wall, "
                "%.3f s CPU; ratio wall %.2f (at most 1.5), CPU %.2f\n",
                Median(page), Median(pageCpu), Median(uiCpu), Median(command), Median(commandCpu),
                Median(page) / Median(command), Median(pageCpu) / Median(commandCpu));
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DATA_FOLDER ZIP_REPAIR_CLI [RUNS [search|add|save]]\n", argv[0]);
        return 2;
    }
    const QString data = QString::fromLocal8Bit(argv[1]);
    const QString cli = QString::fromLocal8Bit(argv[2]);
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    const QString only = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString();
    const QString tree = data + QStringLiteral("/tree");
    zr::ScriptedDesktop desktop;
    if (only.isEmpty() || only == QStringLiteral("search"))
        BenchSearch(desktop, tree, runs);
    if (only.isEmpty() || only == QStringLiteral("add"))
        BenchAdd(desktop, tree, runs);
    if (only.isEmpty() || only == QStringLiteral("save"))
        BenchSave(desktop, data, cli, runs);
    return 0;
}
