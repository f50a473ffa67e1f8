// Unnamed files (O_TMPFILE) linked into place, or hidden temporary names renamed without replacing; small
// files held in memory and created under their name.
#include "recover/io/OutputFile.h"

#include "recover/RecoverError.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace zr::recover {

namespace {

// Linking an unnamed file needs /proc/self/fd; without it, hidden temporary names are used.
bool UnnamedFilesLinkable() {
    static const bool usable = ::access("/proc/self/fd", X_OK) == 0;
    return usable;
}

std::string RandomTemporaryName() {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    char name[40];
    std::snprintf(name, sizeof name, ".zr-%016llx.part", static_cast<unsigned long long>(random()));
    return name;
}

} // namespace

OutputFile::OutputFile(int directoryFd, const char* label, std::size_t bufferSize, Creation creation)
    : m_directoryFd(directoryFd), m_label(label), m_buffer(bufferSize) {
    if (creation == Creation::Now)
        CreateUnnamed();
}

void OutputFile::CreateUnnamed() {
    if (UnnamedFilesLinkable()) {
        m_fd = ::openat(m_directoryFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            return;
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT)
            throw OutputFailure(RecoverError::OutputCreate, std::string("creating ") + m_label, errno);
    }
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        const std::string name = RandomTemporaryName();
        m_fd = ::openat(m_directoryFd, name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            m_temporaryName = name;
        else if (errno != EEXIST)
            throw OutputFailure(RecoverError::OutputCreate, std::string("creating ") + m_label, errno);
    }
    if (m_fd < 0)
        throw RecoverFailure(RecoverError::OutputCreate, std::string("creating ") + m_label);
}

OutputFile::~OutputFile() {
    if (!m_published && !m_temporaryName.empty())
        ::unlinkat(m_directoryFd, m_temporaryName.c_str(), 0);
    if (m_fd >= 0)
        ::close(m_fd);
}

void OutputFile::Fail(int errorNumber) const {
    throw OutputFailure(RecoverError::OutputWrite, std::string("writing ") + m_label, errorNumber);
}

void OutputFile::WriteAll(const std::uint8_t* data, std::size_t count) {
    // A write of 1 MiB at a 1 MiB boundary is cached by the kernel in one large page-cache folio; filling those
    // measured 2 to 6 times slower than smaller ones where free memory is handed back to a virtual machine's host.
    constexpr std::size_t kMostPerWrite = 512 * 1024;
    while (count > 0) {
        const ssize_t n = ::write(m_fd, data, std::min(count, kMostPerWrite));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            Fail(errno);
        if (n == 0)
            Fail(ENOSPC);
        data += n;
        count -= static_cast<std::size_t>(n);
    }
}

void OutputFile::Write(std::span<const std::uint8_t> bytes) {
    m_size += bytes.size();
    // Bytes that would fill the buffer alone go out as they are, not copied first.
    if (m_buffered + bytes.size() <= m_buffer.size() && (bytes.size() < m_buffer.size() || m_fd < 0)) {
        std::memcpy(m_buffer.data() + m_buffered, bytes.data(), bytes.size());
        m_buffered += bytes.size();
        return;
    }
    if (m_fd < 0)
        CreateUnnamed(); // outgrew its buffer: written out as any file
    Flush();
    if (bytes.size() >= m_buffer.size()) {
        WriteAll(bytes.data(), bytes.size());
        return;
    }
    std::memcpy(m_buffer.data(), bytes.data(), bytes.size());
    m_buffered = bytes.size();
}

void OutputFile::Flush() {
    if (m_fd >= 0 && m_buffered > 0) {
        const std::size_t count = m_buffered;
        m_buffered = 0;
        WriteAll(m_buffer.data(), count);
    }
}

void OutputFile::Settle() {
    if (m_fd < 0) {
        if (m_buffered < m_buffer.size()) {
            ByteBuffer held(m_buffered);
            std::memcpy(held.data(), m_buffer.data(), m_buffered);
            m_buffer = std::move(held);
        }
        return;
    }
    Flush();
    m_buffer = ByteBuffer(0);
}

void OutputFile::Rewind(std::uint64_t size) {
    if (m_fd < 0) {
        m_buffered = static_cast<std::size_t>(std::min<std::uint64_t>(size, m_buffered));
        m_size = m_buffered;
        return;
    }
    Flush();
    if (::ftruncate(m_fd, static_cast<off_t>(size)) != 0 || ::lseek(m_fd, static_cast<off_t>(size), SEEK_SET) < 0)
        Fail(errno);
    m_size = size;
}

void OutputFile::SetModificationTime(const timespec& time) {
    if (m_fd < 0) {
        m_time = time;
        return;
    }
    Flush();
    const timespec times[2] = {{0, UTIME_OMIT}, time};
    ::futimens(m_fd, times); // a file system without times keeps the current one
}

std::string OutputFile::PublishUnique(int directoryFd, const UniqueName& name, int& n) {
    for (; n <= UniqueName::kMaxAttempts; ++n) {
        std::string candidate = name.Candidate(n);
        if (Publish(directoryFd, candidate))
            return candidate;
    }
    return {};
}

bool OutputFile::Publish(int directoryFd, const std::string& name) {
    if (m_fd < 0)
        return CreateNamed(directoryFd, name);
    Flush();
    if (m_temporaryName.empty()) {
        const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
        if (::linkat(AT_FDCWD, self.c_str(), directoryFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return m_published = true;
    } else {
        if (::renameat2(m_directoryFd, m_temporaryName.c_str(), directoryFd, name.c_str(), RENAME_NOREPLACE) == 0)
            return m_published = true;
        if (errno == EINVAL || errno == ENOSYS) { // no atomic no-replace rename here: link, then drop the old name
            if (::linkat(m_directoryFd, m_temporaryName.c_str(), directoryFd, name.c_str(), 0) == 0) {
                ::unlinkat(m_directoryFd, m_temporaryName.c_str(), 0);
                return m_published = true;
            }
        }
    }
    if (errno == EEXIST)
        return false;
    throw OutputFailure(RecoverError::OutputCreate, std::string("naming ") + m_label, errno);
}

// Its bytes are final before the name exists; O_EXCL refuses any existing name, a symbolic link included.
bool OutputFile::CreateNamed(int directoryFd, const std::string& name) {
    m_fd = ::openat(directoryFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (m_fd < 0) {
        if (errno == EEXIST)
            return false;
        throw OutputFailure(RecoverError::OutputCreate, std::string("creating ") + m_label, errno);
    }
    try {
        Flush();
        if (m_time)
            SetModificationTime(*m_time);
    } catch (...) {
        RemoveName(directoryFd, name);
        throw;
    }
    return m_published = true;
}

// Removes name only while it is still this file, not one that took its place meanwhile.
void OutputFile::RemoveName(int directoryFd, const std::string& name) const {
    struct stat own {};
    struct stat named {};
    if (::fstat(m_fd, &own) == 0 && ::fstatat(directoryFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        own.st_dev == named.st_dev && own.st_ino == named.st_ino)
        ::unlinkat(directoryFd, name.c_str(), 0);
}

void OutputFile::Append(OutputFile& other, std::uint64_t first, std::uint64_t end, const char* what) {
    other.Flush();
    ByteBuffer piece(static_cast<std::size_t>(std::clamp<std::uint64_t>(end - std::min(first, end), 64, 1 << 20)));
    while (first < end) {
        const ssize_t n = ::pread(other.m_fd, piece.data(), std::min<std::uint64_t>(piece.size(), end - first),
                                  static_cast<off_t>(first));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw OutputFailure(RecoverError::OutputWrite, std::string("reading back ") + what, n < 0 ? errno : EIO);
        Write({piece.data(), static_cast<std::size_t>(n)});
        first += static_cast<std::uint64_t>(n);
    }
}

} // namespace zr::recover
