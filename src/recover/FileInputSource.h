// An archive opened read-only and read with positioned reads; the file is never written.
#pragma once

#include "InputSource.h"
#include "RecoverError.h"

#include <string>

namespace zr::recover {

class FileInputSource : public InputSource {
public:
    FileInputSource() = default;
    ~FileInputSource() override;
    FileInputSource(const FileInputSource&) = delete;
    FileInputSource& operator=(const FileInputSource&) = delete;

    // None when the path is open; otherwise why not (cannot open, not a regular file).
    RecoverError Open(const std::string& path);

    // The system's error number of a failed Open.
    int OpenErrorNumber() const { return m_openError; }

    std::int64_t Size() const override { return m_size; }
    std::size_t ReadAt(std::int64_t offset, std::uint8_t* buffer, std::size_t count) override;

private:
    int m_fd = -1;
    std::int64_t m_size = 0;
    int m_openError = 0;
};

} // namespace zr::recover
