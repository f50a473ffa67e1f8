// What a recovery run returns: its counts, where the output and the report went, and whether it failed or stopped.
#pragma once

#include "recover/DamageFinding.h"
#include "recover/LostPart.h"
#include "recover/RecoverError.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zr::recover {

struct RecoverySummary {
    int verified = 0;
    int notVerified = 0;
    int damaged = 0;
    int leftOut = 0;
    int insideOtherEntries = 0; // headers that are part of another entry's data (a zip inside a zip), not entries
    int encryptedLocked = 0;    // encrypted entries not opened, as no password was given
    int wrongPassword = 0;      // encrypted entries the password given does not open
    int encryptedUnchecked = 0; // encrypted entries copied into the repaired archive as they stand, unopened
    // Damaged entries the run's allowance for searches left unsearched, or whose search it ended early.
    int notSearched = 0;
    int searchCutShort = 0;
    std::vector<std::string> unverifiedNames; // display names of the entries that could not be checked
    // What the archive's own central directory says is missing. endFound false: no end record, so entries after
    // the end of the data may be lost. centralNamed: the entries it names, centralRecovered of them verified;
    // missingNames: those whose local header is not in the data.
    bool endFound = false;
    int centralNamed = 0;
    int centralRecovered = 0;
    std::vector<std::string> missingNames;
    // Named by the directory but beyond where a run that ended early got: not known to be missing.
    std::vector<std::string> notReachedNames;
    std::vector<std::pair<std::int64_t, std::int64_t>> unreadable; // byte ranges [first, last] that failed to read
    std::string outputPath;                                        // empty when nothing was written
    std::string reportPath;                                        // empty when no report could be written
    std::string jsonReportPath;                                    // empty when none was asked for or written
    std::string htmlReportPath;                                    // empty when none was asked for or written
    std::vector<DamageFinding> diagnosis; // the causes of damage found, most telling first; empty: none seen
    // A split archive: the parts read whole, in order, and those that could not be.
    std::vector<std::string> partsRead;
    std::vector<LostPart> partsLost;
    // Not empty when the archive looks like one part of a split archive whose other parts were not found: the
    // names looked for.
    std::string lonePartLookedFor;
    bool stopped = false;
    RecoverError failure = RecoverError::None;
    std::string failureMessage; // the error's message and what failed

    int Entries() const { return verified + notVerified + damaged + leftOut + insideOtherEntries; }
    // Nothing was lost: every entry verified, and the archive's end says none is missing.
    bool Complete() const {
        return failure == RecoverError::None && !stopped && notVerified == 0 && damaged == 0 && leftOut == 0 &&
               endFound && missingNames.empty() && partsLost.empty();
    }
};

} // namespace zr::recover
