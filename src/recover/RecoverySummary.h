// What a recovery run returns: its counts, where the output and the report went, and whether it failed or stopped.
#pragma once

#include "recover/RecoverError.h"

#include <string>

namespace zr::recover {

struct RecoverySummary {
    int verified = 0;
    int notVerified = 0;
    int damaged = 0;
    int leftOut = 0;
    int insideOtherEntries = 0; // of leftOut: headers that are part of another entry's data, not entries
    std::string outputPath;     // empty when nothing was written
    std::string reportPath;     // empty when no report could be written
    bool stopped = false;
    RecoverError failure = RecoverError::None;
    std::string failureMessage; // the error's message and what failed

    int Entries() const { return verified + notVerified + damaged + leftOut; }
    // Nothing was lost: every entry verified, apart from headers inside other entries.
    bool Complete() const {
        return failure == RecoverError::None && !stopped && notVerified == 0 && damaged == 0 &&
               leftOut == insideOtherEntries;
    }
};

} // namespace zr::recover
