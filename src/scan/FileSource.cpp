// Positioned reads from a read-only file; an I/O error raises ArchiveReadError.
#include "FileSource.h"

#include "ArchiveReader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zr {

FileSource::~FileSource() {
    Close();
}

bool FileSource::Open(const std::string& path) {
    Close();
    // Without blocking: opening a named pipe would otherwise wait for a writer that never comes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_size = st.st_size;
    return true;
}

void FileSource::Close() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_size = 0;
}

std::size_t FileSource::ReadAt(std::int64_t offset, void* buffer, std::size_t count) {
    if (m_fd < 0 || offset < 0)
        throw ArchiveReadError("read from a closed file or before its start");
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(m_fd, out + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw ArchiveReadError(std::string("read failed: ") + std::strerror(errno));
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

} // namespace zr
