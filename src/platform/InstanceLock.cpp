// The machine-wide single-instance lock: flock on a shared file in the system's temporary directory.
#include "platform/InstanceLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zr {

namespace {

constexpr int kOpenFlags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;

bool IsRegularFile(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

// Opens an existing file first: a sticky temporary directory refuses O_CREAT on another user's file
// (fs.protected_regular) even when the file could be opened. Read-only is enough for flock, so the file of
// another user opens as long as it is readable. O_NONBLOCK keeps a planted FIFO from blocking the start.
int InstanceLock::Open(const std::string& path) {
    int fd = open(path.c_str(), kOpenFlags);
    if (fd < 0 && errno == ENOENT) {
        fd = open(path.c_str(), kOpenFlags | O_CREAT | O_EXCL, 0644);
        if (fd >= 0) {
            fchmod(fd, 0644); // past the umask, so that other users can open it too
        } else if (errno == EEXIST) {
            fd = open(path.c_str(), kOpenFlags); // another instance created it meanwhile
        }
    }
    if (fd >= 0 && !IsRegularFile(fd)) {
        close(fd);
        fd = -1;
    }
    return fd;
}

InstanceLock::InstanceLock(const std::string& path) : m_fd(Open(path)) {
    if (m_fd < 0) {
        return;
    }
    if (flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
        m_state = State::Acquired;
    } else if (errno == EWOULDBLOCK) {
        m_state = State::HeldElsewhere;
    }
}

InstanceLock::~InstanceLock() {
    if (m_fd >= 0) {
        close(m_fd);
    }
}

} // namespace zr
