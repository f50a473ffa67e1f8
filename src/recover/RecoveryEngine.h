// The save operation: recovers what a damaged archive still holds, as a repaired archive (Standard Mode) or as
// files in a folder (Advanced Mode), with a report beside it. Runs on the caller's thread (a worker's: a large
// archive takes a while) and calls the progress receiver on that thread; no output is ever written over an
// existing file, and the input is only read.
#pragma once

#include "format/ByteSource.h"
#include "recover/RecoveryProgress.h"
#include "recover/RecoveryRequest.h"
#include "recover/RecoverySummary.h"

#include <atomic>

namespace zr::recover {

class RecoveryEngine {
public:
    // running: read between entries and inside long ones; 0 stops the run. progress may be null.
    RecoveryEngine(const std::atomic<int>& running, RecoveryProgress* progress)
        : m_running(running), m_progress(progress) {}

    RecoverySummary Run(const RecoveryRequest& request);
    // The same, with the archive's bytes from source; request.archivePath only names the output.
    RecoverySummary Run(const RecoveryRequest& request, ByteSource& source);

    // "<name>" of "<folder>/<name>.zip" (any case of ".zip"), the start of every output name.
    static std::string ArchiveStem(const std::string& archivePath);

private:
    const std::atomic<int>& m_running;
    RecoveryProgress* m_progress;
};

} // namespace zr::recover
