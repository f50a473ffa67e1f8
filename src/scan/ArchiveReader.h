// Read-only access to an archive with 64-bit positions; failed reads and seeks raise ArchiveReadError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace zr {

class ArchiveReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ArchiveReader {
public:
    ArchiveReader() = default;
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    // False, without raising, when the file cannot be opened for reading.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

    std::int64_t GetLength() const;
    std::int64_t GetPosition() const { return m_position; }
    // Positions beyond the end are allowed; a negative position raises.
    void Seek(std::int64_t position);
    // Returns the bytes delivered: fewer than count at the end of the file.
    std::size_t Read(void* buffer, std::size_t count);

private:
    int m_fd = -1;
    std::int64_t m_position = 0;
};

} // namespace zr
