// The Advanced scan's entry points: open the archive, empty the list, search, turn errors into false.
#include "scan/AdvancedScan.h"

#include "format/FileSource.h"
#include "scan/AdvancedSearch.h"
#include "scan/DateText.h"

#include <memory>
#include <unordered_map>

namespace zr {

namespace {

bool Search(ByteSource& source, const FoundEntrySink& sink) {
    try {
        AdvancedSearch(source, sink).Run();
        return true;
    } catch (...) {
        return false;
    }
}

template <typename Out> bool ScanFile(const std::string& path, Out& out) {
    FileSource file;
    if (file.Open(path) != FileOpenResult::Opened)
        return false;
    return ScanArchiveAdvanced(file, out);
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

bool ScanArchiveAdvanced(ByteSource& source, RecoveredEntries& out) {
    out.Clear();
    return Search(source, [&out](const FoundEntry& found) { out.Append(found); });
}

bool ScanArchiveAdvanced(const std::string& path, RecoveredEntries& out) {
    return ScanFile(path, out);
}

bool ScanArchiveAdvanced(ByteSource& source, std::vector<RecoveredEntry>& out) {
    out.clear();
    return Search(source, RecordMaker([&out](const RecoveredEntry& entry) { out.push_back(entry); }));
}

bool ScanArchiveAdvanced(const std::string& path, std::vector<RecoveredEntry>& out) {
    return ScanFile(path, out);
}

bool ScanArchiveAdvanced(ByteSource& source, const RecoveredEntrySink& sink) {
    return Search(source, RecordMaker(sink));
}

bool ScanArchiveAdvanced(const std::string& path, const RecoveredEntrySink& sink) {
    return ScanFile(path, sink);
}

} // namespace zr
