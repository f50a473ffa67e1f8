// The work of Add files and Search files on a worker thread: the dialog, the folder walk, the stop flag and the
// hand-over of the paths to the UI thread a slice at a time. The multiple-files page draws what it signals.
#pragma once

#include <QObject>
#include <QStringList>

#include <atomic>

namespace zr {

class WizardPage;

// Every signal is emitted on the UI thread while the worker waits.
class FileAdding : public QObject {
    Q_OBJECT

public:
    // The found or selected paths of one run, handled in turn on the UI thread.
    struct Run {
        QStringList paths;
        bool pathInNotValid = false; // the folder search names the missing file in its message
        int next = 0;
        bool quiet = false; // "Do not show again" was ticked in this run
    };

    // page: held by the worker, and the owner of the dialogs.
    explicit FileAdding(WizardPage& page);

    // UI thread: Add files (a multi-select file dialog) and Search files (a folder dialog, then the walk).
    void StartAdd(const QString& filter);
    void StartSearch(const QString& title);
    // UI thread: a run started here has not yet ended (it may already have been told to stop).
    bool IsWorking() const { return m_working; }
    // The user's Stop: no further path is added, and the walk ends at its next entry.
    void Stop() { m_running.store(0, std::memory_order_relaxed); }
    bool IsRunning() const { return m_running.load(std::memory_order_relaxed) != 0; }

Q_SIGNALS:
    // The busy layout, the bar at 0; then the bar's range, once the paths are known.
    void Begun();
    void Counted(int paths);
    // The paths the walk found, in walk order.
    void Searched(const QStringList& found);
    // The page handles paths of run for about one frame, and sets going to false once a stop request or leaving
    // the page ends the run.
    void SliceDue(zr::FileAdding::Run& run, bool& going);
    // The idle layout, the bar at barValue; rewind: then back to 0.
    void Ended(int barValue, bool rewind);

private:
    void Start(void (FileAdding::*body)(const QString&), const QString& text);
    void AddFiles(const QString& filter);
    void SearchFiles(const QString& title);
    void AddPaths(Run& run);

    WizardPage& m_page;
    std::atomic<int> m_running{0};
    bool m_working = false; // UI thread only
};

} // namespace zr
