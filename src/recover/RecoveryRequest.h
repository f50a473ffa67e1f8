// What a recovery run is asked to do: which archive, which output form, which entries, where to.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zr::recover {

enum class RecoveryMode {
    Standard, // a new repaired archive "<name>_repaired.zip"
    Advanced, // the recovered files in a folder "<name>_recovered"
};

struct RecoveryRequest {
    std::string archivePath;
    RecoveryMode mode = RecoveryMode::Standard;
    // The local header offsets that a scan found (see ScanEntries.h); none: the run searches the archive itself.
    std::optional<std::vector<std::int64_t>> headerOffsets;
    std::string destinationFolder;
};

} // namespace zr::recover
