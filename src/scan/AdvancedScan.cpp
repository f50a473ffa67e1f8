// The Advanced scan's entry points: open the archive, empty the list, search, tell what the search came to.
#include "scan/AdvancedScan.h"

#include "format/SliceSource.h"
#include "scan/AdvancedSearch.h"
#include "scan/ArchiveFile.h"
#include "scan/DateText.h"

#include <memory>
#include <unordered_map>

namespace zr {

namespace {

// A failed read ends the search; what it found before stays found. Each stretch is searched as a file of its own;
// the offsets found are the source's.
ScanOutcome Search(ByteSource& source, const FoundEntrySink& sink) {
    bool found = false;
    std::int64_t from = 0;
    const FoundEntrySink counted = [&sink, &found, &from](const FoundEntry& entry) {
        found = true;
        if (from == 0) {
            sink(entry);
            return;
        }
        FoundEntry moved = entry;
        moved.headerOffset += from;
        moved.dataOffset += from;
        sink(moved);
    };
    try {
        for (const auto& stretch : ScannedStretches(source)) {
            from = stretch.first;
            SliceSource slice(source, stretch.first, stretch.second);
            AdvancedSearch(slice, counted).Run();
        }
    } catch (const SourceReadError& error) {
        return ScanOutcome::Unread(error.what());
    }
    return {found ? ScanResult::Found : ScanResult::NothingFound, {}};
}

template <typename Out> ScanOutcome ScanFile(const std::string& path, Out& out) {
    std::unique_ptr<ByteSource> source;
    if (const auto problem = OpenArchiveFile(source, path))
        return ScanOutcome::Unread(*problem);
    return ScanArchiveAdvanced(*source, out);
}

} // namespace

FoundEntrySink RecordMaker(const RecoveredEntrySink& sink) {
    // Making a date text costs a time-zone lookup: each value is made once.
    auto dates = std::make_shared<std::unordered_map<std::uint32_t, std::u16string>>();
    auto record = std::make_shared<RecoveredEntry>();
    return [sink, dates, record](const FoundEntry& found) {
        const std::uint32_t key = (static_cast<std::uint32_t>(found.dosDate) << 16) | found.dosTime;
        auto date = dates->find(key);
        if (date == dates->end())
            date = dates->emplace(key, FormatDosDateTime(found.dosDate, found.dosTime)).first;
        FillRecoveredEntry(found, date->second, *record);
        sink(*record);
    };
}

ScanOutcome ScanArchiveAdvanced(ByteSource& source, RecoveredEntries& out) {
    out.Clear();
    return Search(source, [&out](const FoundEntry& found) { out.Append(found); });
}

ScanOutcome ScanArchiveAdvanced(const std::string& path, RecoveredEntries& out) {
    return ScanFile(path, out);
}

ScanOutcome ScanArchiveAdvanced(ByteSource& source, std::vector<RecoveredEntry>& out) {
    out.clear();
    return Search(source, RecordMaker([&out](const RecoveredEntry& entry) { out.push_back(entry); }));
}

ScanOutcome ScanArchiveAdvanced(const std::string& path, std::vector<RecoveredEntry>& out) {
    return ScanFile(path, out);
}

ScanOutcome ScanArchiveAdvanced(ByteSource& source, const RecoveredEntrySink& sink) {
    return Search(source, RecordMaker(sink));
}

ScanOutcome ScanArchiveAdvanced(const std::string& path, const RecoveredEntrySink& sink) {
    return ScanFile(path, sink);
}

} // namespace zr
