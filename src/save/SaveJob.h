// What one press of Save asks for: the output form and, per archive, where it is, where its output goes and
// which entries the scan listed.
#pragma once

#include "recover/RecoveryRequest.h"
#include "recover/RecoverySummary.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace zr {

struct SaveItem {
    QString archivePath;
    QString destinationFolder;
    // The local header offsets the preview listed; none: the archive was not scanned, the run searches it.
    std::optional<std::vector<std::int64_t>> headerOffsets;
    // Why the archive is not run (its folder cannot be written); empty: it runs. It counts as failed.
    QString refusal;
};

struct SaveJob {
    recover::OutputForm mode = recover::OutputForm::RepairedArchive;
    std::vector<SaveItem> items;
    // A run over a list of zip files: a stopped zip file leaves nothing behind, and a summary report of the
    // whole run is written.
    bool severalArchives = false;
    // Where the summary of a run over several archives goes.
    QString summaryFolder;
};

// What became of one archive of the job.
struct SaveResult {
    QString archivePath;
    QString destinationFolder;
    recover::RecoverySummary summary;
};

} // namespace zr
