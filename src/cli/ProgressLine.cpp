// Drawing and clearing the progress line.
#include "cli/ProgressLine.h"

#include <cstdio>
#include <sys/ioctl.h>
#include <unistd.h>

namespace zr::cli {

namespace {

std::size_t TerminalWidth() {
    winsize size{};
    // The width of the terminal on stderr; 80 when stderr is no terminal or reports 10 columns or
    // fewer.
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 10)
        return size.ws_col;
    return 80;
}

// Cuts UTF-8 text to at most width characters (counting code points, not bytes).
std::string Fit(const std::string& text, std::size_t width) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character and are not counted; the cut falls
        // before the lead byte of character width + 1.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && ++characters > width)
            return text.substr(0, i);
    }
    return text;
}

} // namespace

ProgressLine::ProgressLine(std::string archive) : m_archive(std::move(archive)) {}

ProgressLine::~ProgressLine() {
    Clear();
}

void ProgressLine::Clear() {
    if (m_drawn)
        std::fputs("\r\033[K", stderr);
    m_drawn = false;
}

void ProgressLine::Archive::OnEntry(std::string_view name) {
    const std::lock_guard lock(m_lock);
    m_entry = name;
    // The shared line takes this archive's name and state before drawing, so it shows whichever
    // archive reported last.
    m_line.m_archive = m_archive;
    m_line.m_perMille = m_perMille;
    m_line.OnEntry(name);
}

void ProgressLine::Archive::OnProgress(int perMille) {
    const std::lock_guard lock(m_lock);
    m_perMille = perMille;
    m_line.m_archive = m_archive;
    m_line.m_entry = m_entry;
    m_line.OnProgress(perMille);
}

void ProgressLine::OnEntry(std::string_view name) {
    m_entry = name;
    Draw(false);
}

void ProgressLine::OnProgress(int perMille) {
    m_perMille = perMille;
    // Reaching 1000 forces a draw past the throttle, so completion always shows; 537 per mille is
    // shown as 53%.
    Draw(perMille >= 1000);
}

void ProgressLine::Draw(bool force) {
    const auto now = std::chrono::steady_clock::now();
    if (!force && m_drawn && now - m_lastDraw < std::chrono::milliseconds(100))
        return;
    m_lastDraw = now;
    m_drawn = true;
    const std::string line = m_archive + ": " + std::to_string(m_perMille / 10) + "% " + m_entry;
    // The text is cut one column short of the width, so it does not reach the terminal's last
    // column.
    std::fprintf(stderr, "\r\033[K%s", Fit(line, TerminalWidth() - 1).c_str());
    std::fflush(stderr);
}

} // namespace zr::cli
