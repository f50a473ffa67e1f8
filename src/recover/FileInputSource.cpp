// Positioned reads from the archive file.
#include "FileInputSource.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zr::recover {

// m_fd stays -1 until Open succeeds, so only a descriptor this object opened is closed.
FileInputSource::~FileInputSource() {
    if (m_fd >= 0)
        ::close(m_fd);
}

RecoverError FileInputSource::Open(const std::string& path) {
    // Without blocking: opening a named pipe would otherwise wait for a writer that never comes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        m_openError = errno;
        return RecoverError::ArchiveOpen;
    }
    struct stat st {};
    // Directories, pipes and devices are turned away here, so a descriptor is kept only for a
    // regular file whose length fstat gives.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        m_openError = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        return RecoverError::ArchiveNotFile;
    }
    m_fd = fd;
    // The size is taken once; Size does not see a file that grows or shrinks later.
    m_size = st.st_size;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return RecoverError::None;
}

std::size_t FileInputSource::ReadAt(std::int64_t offset, std::uint8_t* buffer, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        // pread may return fewer bytes than asked; the loop asks again for the rest, at the offset
        // moved on by what is done.
        const ssize_t n = ::pread(m_fd, buffer + done, count - done, static_cast<off_t>(offset) + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw InputReadError(std::string("read failed: ") + std::strerror(errno));
        // Zero means end of file, and the short count tells the caller: 100 bytes asked 60 bytes
        // before the end give 60.
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

} // namespace zr::recover
