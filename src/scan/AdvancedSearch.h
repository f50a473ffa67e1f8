// The work of one Advanced scan: every offset starts a 4-byte window; each header found is read and recorded.
#pragma once

#include "BufferedView.h"
#include "LocalFileHeader.h"
#include "RecoveredEntry.h"

#include <cstdint>
#include <vector>

namespace zr {

class AdvancedSearch {
public:
    AdvancedSearch(ByteSource& source, std::vector<RecoveredEntry>& out);

    // Appends a record for every entry with a non-zero size; a failed read raises ArchiveReadError.
    void Run();

private:
    std::int64_t FindSignature(std::int64_t from, bool orDescriptor);
    bool ReadEntry(std::int64_t offset, std::int64_t& next);
    void SearchDescriptor(std::int64_t afterName, std::uint64_t& compressed, std::uint64_t& uncompressed);
    std::uint64_t ReadZip64Sizes(std::int64_t extraStart, std::uint16_t extraLength, std::uint64_t& compressed,
                                 std::uint64_t& uncompressed);
    std::uint32_t Read32(std::int64_t offset);
    void Append(const LocalFileHeader& header, std::int64_t offset, const RecoveredEntry& named,
                std::uint64_t compressed, std::uint64_t uncompressed, std::int64_t dataOffset);

    BufferedView m_view;
    std::int64_t m_length;
    std::vector<RecoveredEntry>& m_out;
};

} // namespace zr
