// The Standard scan's entry point: opens the archive, runs the scan, turns every error into a false result.
#include "scan/Zip.h"

#include "scan/StandardScan.h"

namespace zr {

Zip::Zip(const std::atomic<int>& running) : m_running(running) {}

bool Zip::ScanArchive(const std::string& path) {
    if (!m_file.Open(path))
        return false;
    return Scan();
}

bool Zip::ScanArchive(ByteSource& source) {
    m_file.Open(source);
    return Scan();
}

bool Zip::Scan() {
    bool result = false;
    try {
        StandardScan scan(m_file, m_vecHeaderOffsets, m_hWndTarget, m_running);
        result = scan.Run(m_nStartOffset, m_nEndOffset);
    } catch (...) {
        result = false;
    }
    m_file.Close();
    return result;
}

} // namespace zr
