// The Advanced scan's entry points: open the archive, empty the list, search, turn errors into false.
#include "scan/AdvancedScan.h"

#include "format/FileSource.h"
#include "scan/AdvancedSearch.h"

namespace zr {

bool ScanArchiveAdvanced(ByteSource& source, const RecoveredEntrySink& sink) {
    try {
        AdvancedSearch(source, sink).Run();
        return true;
    } catch (...) {
        return false;
    }
}

bool ScanArchiveAdvanced(const std::string& path, const RecoveredEntrySink& sink) {
    FileSource file;
    if (file.Open(path) != FileOpenResult::Opened)
        return false;
    return ScanArchiveAdvanced(file, sink);
}

bool ScanArchiveAdvanced(ByteSource& source, std::vector<RecoveredEntry>& out) {
    out.clear();
    return ScanArchiveAdvanced(source, [&out](const RecoveredEntry& entry) { out.push_back(entry); });
}

bool ScanArchiveAdvanced(const std::string& path, std::vector<RecoveredEntry>& out) {
    FileSource file;
    if (file.Open(path) != FileOpenResult::Opened)
        return false;
    return ScanArchiveAdvanced(file, out);
}

} // namespace zr
