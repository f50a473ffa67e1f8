// The names tried for an output in turn: "name.ext", "name (2).ext", "name (3).ext", ... each within the
// file system's 255-byte limit.
#pragma once

#include <string>
#include <string_view>

namespace zr::recover {

class UniqueName {
public:
    static constexpr std::size_t kMaxComponent = 255;
    static constexpr int kMaxAttempts = 100000;

    // name is split into stem and extension at its last dot (unless wholeName, as for folders); marker
    // (" (damaged)") goes before the extension.
    explicit UniqueName(std::string_view name, std::string_view marker = {}, bool wholeName = false);

    // The n-th candidate, n from 1.
    std::string Candidate(int n) const;

    // Cuts text to at most limit bytes without splitting a UTF-8 sequence.
    static std::string_view CutUtf8(std::string_view text, std::size_t limit);

private:
    std::string m_stem;
    std::string m_extension;
    std::string m_marker;
};

} // namespace zr::recover
