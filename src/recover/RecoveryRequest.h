// What a recovery run is asked to do: which archive, which output form, which entries, where to.
#pragma once

#include "recover/PasswordKeeper.h"
#include "recover/SearchLimits.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zr::recover {

// What a run writes: the Standard Mode gives a repaired archive, the Advanced Mode a folder of files.
enum class OutputForm {
    RepairedArchive, // a new archive "<name>_repaired.zip" (a document keeps its extension: "<name>_repaired.docx")
    RecoveredFiles,  // the recovered files in a folder "<name>_recovered"
};

struct RecoveryRequest {
    std::string archivePath;
    OutputForm output = OutputForm::RepairedArchive;
    // The local header offsets that a scan found (see ScanEntries.h); none: the run searches the archive itself.
    std::optional<std::vector<std::int64_t>> headerOffsets;
    std::string destinationFolder;
    // Opens encrypted entries; the archives of a run share one, so that the password is asked for once. None:
    // encrypted entries stay closed.
    PasswordKeeper* passwords = nullptr;
    bool jsonReport = false; // also "<name>_repair-report.json" or "<name>_extract-report.json", for scripts
    bool htmlReport = false; // also "<name>_repair-report.html" or "..._extract-report.html", a map to look at
    SearchLimits searches;   // what the correction and salvage searches may spend
};

} // namespace zr::recover
