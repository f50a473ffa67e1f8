// Builds archives byte by byte for tests: any method, descriptor form, flags, names and extra fields; with or
// without a central directory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zr::recover::test {

enum class Descriptor { None, Signed32, Unsigned32, Signed64, Unsigned64 };

struct RawEntry {
    std::string name;
    std::string data; // the decoded content
    std::uint16_t method = 0;
    // The stored data; computed from data and method when not given.
    std::string compressed;
    bool compressedGiven = false;
    // Set: flag bit 3, CRC and sizes 0 in the header and the values after the data.
    Descriptor descriptor = Descriptor::None;
    std::uint16_t flags = 0;
    std::string extra;
    std::uint16_t modTime = 0x7A3C; // 15:17:56
    std::uint16_t modDate = 0x5A4F; // 2025-02-15
};

RawEntry MakeEntry(std::string name, std::string data, std::uint16_t method, Descriptor descriptor = Descriptor::None);

class ZipBuilder {
public:
    ZipBuilder& Add(RawEntry entry);
    // Bytes that are not an entry (junk, padding).
    ZipBuilder& AddBytes(std::string bytes);
    std::string Build(bool centralDirectory = true);
    // Offsets of the local headers in the last Build.
    const std::vector<std::int64_t>& HeaderOffsets() const { return m_offsets; }

    // The bytes an entry is stored with by a method.
    static std::string Compress(std::uint16_t method, const std::string& data);

private:
    struct Part {
        bool entry;
        RawEntry raw;
        std::string bytes;
    };
    std::vector<Part> m_parts;
    std::vector<std::int64_t> m_offsets;
};

} // namespace zr::recover::test
