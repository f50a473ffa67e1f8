// Numbered output names.
#include "UniqueName.h"

namespace zr::recover {

namespace {

// Longer "extensions" are part of the name rather than a type.
constexpr std::size_t kMaxExtension = 32;

} // namespace

UniqueName::UniqueName(std::string_view name, std::string_view marker, bool wholeName) {
    const std::size_t dot = wholeName ? std::string_view::npos : name.rfind('.');
    // A dot at position 0 does not split the name, and neither does one with more than 32 bytes
    // after it. Example: "report.pdf" gives "report" and ".pdf", while ".profile" stays whole.
    if (dot != std::string_view::npos && dot > 0 && name.size() - dot <= kMaxExtension) {
        m_stem = name.substr(0, dot);
        m_extension = name.substr(dot);
    } else {
        m_stem = name;
    }
    m_marker = marker;
}

std::string UniqueName::Candidate(int n) const {
    // Example: stem "report", marker " (damaged)", n 2 gives "report (damaged) (2).pdf". Only the
    // stem is cut to fit.
    const std::string suffix = n <= 1 ? std::string() : " (" + std::to_string(n) + ")";
    const std::size_t space = kMaxComponent - m_extension.size() - m_marker.size() - suffix.size();
    return std::string(CutUtf8(m_stem, space)) + m_marker + suffix + m_extension;
}

std::string_view UniqueName::CutUtf8(std::string_view text, std::size_t limit) {
    if (text.size() <= limit)
        return text;
    std::size_t end = limit;
    // Steps back over continuation bytes (10xxxxxx), so the cut lands on the first byte of a
    // sequence. text[end] exists because text is longer than limit.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

} // namespace zr::recover
