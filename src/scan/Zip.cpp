// The Standard scan's entry point: opens the archive, runs the scan, tells what it came to.
#include "scan/Zip.h"

#include "format/SliceSource.h"
#include "scan/ArchiveFile.h"
#include "scan/StandardScan.h"
#include "scan/StretchTarget.h"

namespace zr {

Zip::Zip(const std::atomic<int>& running) : m_running(running) {}

ScanOutcome Zip::ScanArchive(const std::string& path) {
    std::unique_ptr<ByteSource> source;
    if (const auto problem = OpenArchiveFile(source, path))
        return ScanOutcome::Unread(*problem);
    return ScanArchive(*source);
}

// Each stretch is scanned as a file of its own; the offsets found are the source's.
ScanOutcome Zip::ScanArchive(ByteSource& source) {
    ScanOutcome outcome{ScanResult::NothingFound, {}};
    for (const auto& [from, to] : ScannedStretches(source)) {
        SliceSource stretch(source, from, to);
        StretchTarget target(m_hWndTarget, from, to, source.Size());
        std::vector<std::int64_t> offsets;
        m_file.Open(stretch);
        const ScanOutcome part = Scan(offsets, m_hWndTarget != nullptr ? &target : nullptr);
        m_file.Close();
        for (const std::int64_t offset : offsets)
            m_vecHeaderOffsets.push_back(from + offset);
        if (part.result != ScanResult::NothingFound)
            outcome = part;
        if (part.result == ScanResult::Stopped || part.Unreadable())
            break;
    }
    return outcome;
}

// A failed read ends the scan; what it reported before stays reported.
ScanOutcome Zip::Scan(std::vector<std::int64_t>& offsets, ScanTarget* target) {
    try {
        StandardScan scan(m_file, offsets, target, m_running);
        const bool found = scan.Run(0, 0);
        if (scan.Stopped())
            return {ScanResult::Stopped, {}};
        return {found ? ScanResult::Found : ScanResult::NothingFound, {}};
    } catch (const SourceReadError& error) {
        return ScanOutcome::Unread(error.what());
    }
}

} // namespace zr
