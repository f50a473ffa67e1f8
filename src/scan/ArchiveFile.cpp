// Opens the archive file a scan reads, and says in words why when it cannot.
#include "scan/ArchiveFile.h"

#include <cstring>

namespace zr {

std::optional<std::string> OpenArchiveFile(FileSource& file, const std::string& path) {
    switch (file.Open(path)) {
    case FileOpenResult::Opened:
        return std::nullopt;
    case FileOpenResult::NotRegularFile:
        return "not a regular file";
    case FileOpenResult::CannotOpen:
        break;
    }
    return std::string("cannot open: ") + std::strerror(file.OpenErrorNumber());
}

} // namespace zr
