// Read-only access to an archive with 64-bit positions; failed reads and seeks raise SourceReadError.
#pragma once

#include "format/ByteSource.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zr {

// Small reads are served from a cached block, so walking many small records costs few system calls.
class ArchiveReader {
public:
    ArchiveReader();
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    // Reads from a source the caller keeps alive until Close.
    void Open(ByteSource& source);
    void Close();
    bool IsOpen() const { return m_source != nullptr; }

    std::int64_t GetLength() const;
    std::int64_t GetPosition() const { return m_position; }
    // Positions beyond the end are allowed; a negative position raises.
    void Seek(std::int64_t position);
    // Returns the bytes delivered: fewer than count at the end of the file.
    std::size_t Read(void* buffer, std::size_t count);

private:
    std::size_t ReadCached(unsigned char* out, std::size_t count);

    ByteSource* m_source = nullptr;
    std::int64_t m_position = 0;
    std::vector<unsigned char> m_cache;
    std::int64_t m_cacheStart = 0;
    std::size_t m_cacheLength = 0;
};

} // namespace zr
