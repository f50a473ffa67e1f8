// The first line of the password file, read in a bounded buffer that is wiped afterwards.
#include "cli/PasswordFile.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace zr::cli {

namespace {

// The longest first line read; a line longer than this without a newline gives its first 4096
// bytes as the password.
constexpr std::size_t kMaxLine = 4096;

} // namespace

std::optional<recover::Password> ReadPasswordFile(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    std::array<char, kMaxLine> buffer{};
    std::size_t length = 0;
    // Reading stops at end of file, at a read error, once a newline has arrived or when the buffer
    // is full; a read interrupted by a signal is retried.
    while (length < buffer.size()) {
        const ssize_t n = ::read(fd, buffer.data() + length, buffer.size() - length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n < 0)
                error = std::strerror(errno);
            break;
        }
        length += static_cast<std::size_t>(n);
        if (std::memchr(buffer.data(), '\n', length) != nullptr)
            break;
    }
    ::close(fd);
    std::optional<recover::Password> password;
    // error must be empty on entry: a non-empty one is taken as a read failure and no password is
    // made.
    if (error.empty()) {
        const void* newline = std::memchr(buffer.data(), '\n', length);
        std::size_t end =
            newline != nullptr ? static_cast<std::size_t>(static_cast<const char*>(newline) - buffer.data()) : length;
        if (end > 0 && buffer[end - 1] == '\r')
            --end; // a file written with CR LF line ends
        if (end == 0)
            error = "the first line is empty";
        else
            password = recover::Password::TakeFrom({buffer.data(), end});
    }
    // The buffer is wiped on every path after the file was opened, whether a password was made or
    // not.
    recover::Password::Wipe(buffer);
    return password;
}

} // namespace zr::cli
