// An archive file opened read-only, read with positioned reads.
#pragma once

#include "ByteSource.h"

#include <string>

namespace zr {

class FileSource : public ByteSource {
public:
    FileSource() = default;
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    // False, without raising, when the path cannot be opened for reading or is not a regular file.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

    std::int64_t Size() const override { return m_size; }
    std::size_t ReadAt(std::int64_t offset, void* buffer, std::size_t count) override;

private:
    int m_fd = -1;
    std::int64_t m_size = 0;
};

} // namespace zr
