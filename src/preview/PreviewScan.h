// One scan of the preview page's archive on a worker thread: its stop flag, its batches of rows and their
// hand-over to the UI thread. The page draws what it signals.
#pragma once

#include "app/ScanMode.h"
#include "format/ByteSource.h"
#include "scan/ScanEntryInfo.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace zr {

class RecoveredEntries;

// Every signal is emitted on the UI thread while the worker waits, and only while the listing lasts: once the
// listing has ended (Stop, Back, the program's end) the worker's later steps change nothing.
class PreviewScan : public QObject {
    Q_OBJECT

public:
    // Opens the archive at a local path; null when it cannot be opened.
    using SourceOpener = std::function<std::unique_ptr<ByteSource>(const std::string& path)>;

    PreviewScan(ScanMode mode, const QString& archivePath, SourceOpener opener, QObject* parent);

    // UI thread, before the worker starts: the listing begins and the flag rises, so that no click can slip
    // between the start and the worker's first step.
    void BeginListing();
    // UI thread: nothing more is listed; the worker runs on unseen.
    void EndListing() { m_listing = false; }
    bool IsListing() const { return m_listing; }
    // Any thread: a Standard scan stops within a step of its search; an Advanced scan cannot be stopped.
    void Stop() { m_running.store(0, std::memory_order_relaxed); }

    // The worker's whole run.
    void Run();

    // Worker thread: entries found by the Standard scan, then the progress when above 0; one round trip.
    void HandOver(std::span<const ScanEntryInfo> entries, int progress);

Q_SIGNALS:
    void EntriesFound(std::span<const zr::ScanEntryInfo> entries);
    void Progressed(int value);
    // The Advanced scan has ended: the page takes entries (count of them) to list them a batch at a time.
    void AdvancedScanned(zr::RecoveredEntries& entries, int count);
    void RowsListed(int count);
    // The archive could not be read; problem says why, when the source said it.
    void Unreadable(const QString& problem);
    void NothingFound();
    void Ended(bool showCount);

private:
    void RunStandard();
    void RunAdvanced();
    void ListAdvanced(RecoveredEntries& entries);
    // Runs change on the UI thread while the listing lasts; false once it has ended.
    template <typename Change> bool WhileListing(Change&& change);
    void End(bool showCount);

    ScanMode m_mode;
    std::string m_path;
    SourceOpener m_opener;
    std::atomic<int> m_running{0};
    bool m_listing = false; // UI thread only
};

} // namespace zr
