// The Standard scan's entry point: opens the archive, runs the scan, tells what it came to.
#include "scan/Zip.h"

#include "format/FileSource.h"
#include "scan/ArchiveFile.h"
#include "scan/StandardScan.h"

namespace zr {

Zip::Zip(const std::atomic<int>& running) : m_running(running) {}

ScanOutcome Zip::ScanArchive(const std::string& path) {
    FileSource file;
    if (const auto problem = OpenArchiveFile(file, path))
        return ScanOutcome::Unread(*problem);
    return ScanArchive(file);
}

ScanOutcome Zip::ScanArchive(ByteSource& source) {
    m_file.Open(source);
    const ScanOutcome outcome = Scan();
    m_file.Close();
    return outcome;
}

// A failed read ends the scan; what it reported before stays reported.
ScanOutcome Zip::Scan() {
    try {
        StandardScan scan(m_file, m_vecHeaderOffsets, m_hWndTarget, m_running);
        const bool found = scan.Run(0, 0);
        if (scan.Stopped())
            return {ScanResult::Stopped, {}};
        return {found ? ScanResult::Found : ScanResult::NothingFound, {}};
    } catch (const SourceReadError& error) {
        return ScanOutcome::Unread(error.what());
    }
}

} // namespace zr
