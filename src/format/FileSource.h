// An archive file opened read-only and read with positioned reads; the file is never written.
#pragma once

#include "format/ByteSource.h"

#include <string>

namespace zr {

enum class FileOpenResult { Opened, CannotOpen, NotRegularFile };

class FileSource : public ByteSource {
public:
    FileSource() = default;
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    // Never raises; a source that is not opened stays closed.
    FileOpenResult Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    // The system's error number when Open gave CannotOpen.
    int OpenErrorNumber() const { return m_openError; }

    std::int64_t Size() const override { return m_size; }
    std::size_t ReadAt(std::int64_t offset, void* buffer, std::size_t count) override;

private:
    int m_fd = -1;
    std::int64_t m_size = 0;
    int m_openError = 0;
};

} // namespace zr
