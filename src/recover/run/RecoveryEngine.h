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
#include <string>

namespace zr::recover {

class RecoveryEngine {
public:
    // running: read between entries and inside long ones; 0 stops the run. progress may be null and is called by
    // one thread at a time, not always the caller's. threads: how many threads decode entries; 0: one per core.
    RecoveryEngine(const std::atomic<int>& running, RecoveryProgress* progress, int threads = 0)
        : m_running(running), m_progress(progress), m_threads(threads > 0 ? threads : DefaultThreads()) {}

    RecoverySummary Run(const RecoveryRequest& request);
    // The same, with the archive's bytes from source; request.archivePath only names the output.
    // The source is read by several threads at once.
    RecoverySummary Run(const RecoveryRequest& request, ByteSource& source);

    // "<name>" of "<folder>/<name>.zip" (any case of ".zip"), the start of every output name; a part of a split
    // archive gives its set's ("set.z02" and "set.zip.002" give "set").
    static std::string ArchiveStem(const std::string& archivePath);
    // The repaired archive's name: "<name>_repaired.<ext>" for a document or package that is a ZIP archive under
    // its own extension (.docx, .odt, .epub, .jar, ...), which its programs then open as it is; else
    // "<stem>_repaired.zip".
    static std::string RepairedName(const std::string& archivePath);
    // The number of cores this process may use.
    static int DefaultThreads();

private:
    // lonePartLookedFor: the names looked for when the archive looks like one part of a split archive alone.
    RecoverySummary Run(const RecoveryRequest& request, ByteSource& source, const std::string& lonePartLookedFor);

    const std::atomic<int>& m_running;
    RecoveryProgress* m_progress;
    int m_threads;
};

} // namespace zr::recover
