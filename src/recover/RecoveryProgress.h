// What a recovery run tells its caller while it works: the entry it is on and its progress through the archive.
#pragma once

#include <string_view>

namespace zr::recover {

class RecoveryProgress {
public:
    virtual ~RecoveryProgress() = default;
    // The display name of the entry about to be handled (UTF-8).
    virtual void OnEntry(std::string_view name) = 0;
    // Progress through the archive in per-mille, 0 to 1000; sent only when it grows.
    virtual void OnProgress(int perMille) = 0;
};

} // namespace zr::recover
