// The Standard scan: searches an archive in 1 MiB chunks for local headers, then reports each entry.
#pragma once

#include "scan/ArchiveReader.h"
#include "scan/ScanOutcome.h"
#include "scan/ScanTarget.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace zr {

class Zip {
public:
    // running: the application's running flag; the scan stops early when it reads 0.
    explicit Zip(const std::atomic<int>& running);

    // Found when at least one header was found and the walk ran to its end; Stopped when the running flag ended
    // it early (the headers found so far are still reported); Unreadable when the file cannot be opened or a read
    // fails part way.
    ScanOutcome ScanArchive(const std::string& path);
    // The same over bytes the caller holds open (tests, fuzzers); source must outlive the call. A split archive's
    // parts are scanned stretch by stretch where parts are missing.
    ScanOutcome ScanArchive(ByteSource& source);

    ArchiveReader m_file;
    std::vector<std::int64_t> m_vecHeaderOffsets;
    ScanTarget* m_hWndTarget = nullptr;

private:
    ScanOutcome Scan(std::vector<std::int64_t>& offsets, ScanTarget* target);

    const std::atomic<int>& m_running;
};

} // namespace zr
