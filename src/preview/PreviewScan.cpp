// One scan of the preview page's archive on a worker thread, handed to the UI thread as signals.
#include "preview/PreviewScan.h"

#include "platform/UiThreadCall.h"
#include "preview/BatchingScanTarget.h"
#include "scan/AdvancedScan.h"
#include "scan/RecoveredEntries.h"
#include "scan/Zip.h"

#include <QFile>

#include <algorithm>
#include <climits>
#include <exception>
#include <utility>

namespace zr {

namespace {

// Rows listed in one round trip of the Advanced listing: the texts are made only when drawn, so a batch costs
// the UI thread far less than a millisecond.
constexpr int kListBatch = 4000;

} // namespace

PreviewScan::PreviewScan(ScanMode mode, const QString& archivePath, SourceOpener opener, QObject* parent)
    : QObject(parent), m_mode(mode), m_path(QFile::encodeName(archivePath).toStdString()), m_opener(std::move(opener)) {
}

void PreviewScan::BeginListing() {
    m_listing = true;
    m_running.store(1, std::memory_order_relaxed);
}

template <typename Change> bool PreviewScan::WhileListing(Change&& change) {
    return CallOnUiThread(this, [&] {
        if (!m_listing)
            return false;
        change();
        return true;
    });
}

void PreviewScan::End(bool showCount) {
    WhileListing([this, showCount] { Q_EMIT Ended(showCount); });
}

void PreviewScan::Run() {
    try {
        if (m_mode == ScanMode::Advanced)
            RunAdvanced();
        else
            RunStandard();
    } catch (const std::exception&) {
        // Out of memory while scanning: the page must not stay in its running look with the flag raised.
        End(false);
    }
}

void PreviewScan::HandOver(std::span<const ScanEntryInfo> entries, int progress) {
    WhileListing([&] {
        if (!entries.empty())
            Q_EMIT EntriesFound(entries);
        if (progress > 0)
            Q_EMIT Progressed(progress);
    });
}

// A scan stopped after it found headers lists them; one that found none, or no archive, ends as nothing found.
void PreviewScan::RunStandard() {
    const std::unique_ptr<ByteSource> source = m_opener(m_path);
    BatchingScanTarget target(*this);
    Zip zip(m_running);
    zip.m_hWndTarget = &target;
    ScanOutcome outcome;
    if (source != nullptr)
        outcome = zip.ScanArchive(*source);
    const bool found = outcome.Found() || (outcome.result == ScanResult::Stopped && !zip.m_vecHeaderOffsets.empty());
    target.Flush();
    if (outcome.Unreadable())
        WhileListing([&] { Q_EMIT Unreadable(QString::fromLocal8Bit(outcome.problem.c_str())); });
    else if (!found)
        WhileListing([this] { Q_EMIT NothingFound(); });
    WhileListing([this] { Q_EMIT Progressed(1000); });
    End(true);
}

// The Advanced scan runs to its end into a list of the worker's own, which the page then takes and lists a batch at
// a time. What a scan that failed while reading found is taken, unlisted.
void PreviewScan::RunAdvanced() {
    RecoveredEntries entries;
    const std::unique_ptr<ByteSource> source = m_opener(m_path);
    if (source == nullptr) {
        End(false);
        return;
    }
    const ScanOutcome outcome = ScanArchiveAdvanced(*source, entries);
    if (!outcome.Unreadable()) {
        ListAdvanced(entries);
        return;
    }
    WhileListing([&] {
        Q_EMIT AdvancedScanned(entries, 0);
        Q_EMIT Unreadable(QString::fromLocal8Bit(outcome.problem.c_str()));
    });
    End(false);
}

void PreviewScan::ListAdvanced(RecoveredEntries& entries) {
    const auto count = static_cast<int>(std::min<std::size_t>(entries.Size(), INT_MAX));
    const bool shown = WhileListing([&] { Q_EMIT AdvancedScanned(entries, count); });
    if (count == 0) {
        End(false);
        return;
    }
    for (int listed = 0; shown && listed < count; listed += kListBatch) {
        const int batch = std::min(kListBatch, count - listed);
        if (!WhileListing([this, batch] { Q_EMIT RowsListed(batch); }))
            return;
    }
    WhileListing([this, count] { Q_EMIT Progressed(count); });
    End(true);
}

} // namespace zr
