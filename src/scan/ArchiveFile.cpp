// Opens the archive file a scan reads, and says in words why when it cannot.
#include "scan/ArchiveFile.h"

#include "format/ArchiveSource.h"
#include "format/VolumeLayout.h"

#include <cstring>

namespace zr {

std::optional<std::string> OpenArchiveFile(std::unique_ptr<ByteSource>& source, const std::string& path) {
    ArchiveSource opened = OpenArchiveSource(path);
    switch (opened.result) {
    case FileOpenResult::Opened:
        source = std::move(opened.source);
        return std::nullopt;
    case FileOpenResult::NotRegularFile:
        return "not a regular file";
    case FileOpenResult::CannotOpen:
        break;
    }
    return std::string("cannot open: ") + std::strerror(opened.errorNumber);
}

std::vector<std::pair<std::int64_t, std::int64_t>> ScannedStretches(const ByteSource& source) {
    if (const VolumeLayout* volumes = source.Volumes())
        return volumes->Readable();
    return {{0, source.Size()}};
}

} // namespace zr
