// Reading a line from /dev/tty with echo off.
#include "cli/TerminalPassword.h"

#include <array>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace zr::cli {

namespace {

constexpr std::size_t kMaxPassword = 1024;

void Say(int fd, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

// The line up to its newline; false at the end of input before one.
bool ReadLine(int fd, std::array<char, kMaxPassword>& line, std::size_t& length) {
    length = 0;
    char c = 0;
    while (::read(fd, &c, 1) == 1) {
        if (c == '\n')
            return true;
        if (length < line.size())
            line[length++] = c;
    }
    return false;
}

} // namespace

std::optional<recover::Password> AskPasswordOnTerminal(const std::string& archive) {
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    termios saved{};
    const bool isTerminal = ::tcgetattr(fd, &saved) == 0;
    if (isTerminal) {
        termios quiet = saved;
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    // Clears a progress line drawn on the same terminal first.
    Say(fd, "\r\033[KPassword for " + archive + " (empty: leave encrypted entries closed): ");
    std::array<char, kMaxPassword> line{};
    std::size_t length = 0;
    const bool whole = ReadLine(fd, line, length);
    if (isTerminal)
        ::tcsetattr(fd, TCSAFLUSH, &saved);
    ::close(fd);
    std::optional<recover::Password> password;
    if (whole && length > 0)
        password = recover::Password::TakeFrom({line.data(), length});
    recover::Password::Wipe(line);
    return password;
}

} // namespace zr::cli
