// Directory descriptors opened with O_NOFOLLOW below the chosen folder.
#include "recover/io/DirectoryHandle.h"

#include <fcntl.h>
#include <unistd.h>

namespace zr::recover {

// Only a descriptor of zero or above is closed. The value -1 marks a handle that was moved from or
// whose open failed.
DirectoryHandle::~DirectoryHandle() {
    if (m_fd >= 0)
        ::close(m_fd);
}

DirectoryHandle& DirectoryHandle::operator=(DirectoryHandle&& other) noexcept {
    // Without this check, a self-move would close the descriptor and then leave the handle holding
    // -1.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

DirectoryHandle DirectoryHandle::OpenPath(const std::string& path) {
    // On failure, the handle holds -1, so callers test Valid().
    return DirectoryHandle(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

DirectoryHandle DirectoryHandle::OpenChild(const std::string& name) const {
    // The name is resolved relative to m_fd. O_NOFOLLOW makes the open fail when the last
    // component is a link.
    return DirectoryHandle(::openat(m_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

} // namespace zr::recover
