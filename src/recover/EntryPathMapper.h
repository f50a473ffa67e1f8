// Turns a stored entry name into a relative path that stays inside the output folder, and into display text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zr::recover {

struct MappedPath {
    std::vector<std::string> directories; // UTF-8: none empty, "." or "..", each within 255 bytes
    std::string fileName;                 // empty for a directory entry
    bool isDirectory = false;
};

class EntryPathMapper {
public:
    // UTF-8 when flag bit 11 is set or the bytes are valid UTF-8, else code page 437.
    static std::string DecodeName(std::string_view stored, std::uint16_t flags);

    // Both "/" and "\" separate; empty, "." and ".." components, leading separators and a drive letter are dropped;
    // control characters become "_". A file name that leaves nothing becomes "unnamed-<entryNumber>".
    static MappedPath Map(std::string_view stored, std::uint16_t flags, int entryNumber);

    // The decoded name for reports and progress: control characters shown as "?", names over maxBytes shortened.
    static std::string DisplayName(std::string_view stored, std::uint16_t flags, std::size_t maxBytes = 300);

    static bool IsValidUtf8(std::string_view bytes);
};

} // namespace zr::recover
