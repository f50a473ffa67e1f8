// An open directory, the anchor for every output path: names are resolved relative to it, never through links.
#pragma once

#include <string>

namespace zr::recover {

class DirectoryHandle {
public:
    DirectoryHandle() = default;
    explicit DirectoryHandle(int fd) : m_fd(fd) {}
    ~DirectoryHandle();
    DirectoryHandle(DirectoryHandle&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    DirectoryHandle& operator=(DirectoryHandle&& other) noexcept;
    DirectoryHandle(const DirectoryHandle&) = delete;
    DirectoryHandle& operator=(const DirectoryHandle&) = delete;

    // The folder the user chose (a link to a folder is followed, as the user named it); invalid on failure.
    static DirectoryHandle OpenPath(const std::string& path);
    // A subdirectory that exists and is not a symbolic link; invalid otherwise (errno tells why).
    DirectoryHandle OpenChild(const std::string& name) const;

    bool Valid() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }

private:
    int m_fd = -1;
};

} // namespace zr::recover
