// The Advanced scan's entry points: open the archive, empty the list, search, turn errors into false.
#include "AdvancedScan.h"

#include "AdvancedSearch.h"
#include "FileSource.h"

namespace zr {

bool ScanArchiveAdvanced(ByteSource& source, std::vector<RecoveredEntry>& out) {
    out.clear();
    try {
        AdvancedSearch(source, out).Run();
        return true;
    } catch (...) {
        return false;
    }
}

bool ScanArchiveAdvanced(const std::string& path, std::vector<RecoveredEntry>& out) {
    FileSource file;
    if (!file.Open(path))
        return false;
    return ScanArchiveAdvanced(file, out);
}

} // namespace zr
