// Builds archive bytes for tests and fuzz seeds: local headers with any field values, data, descriptors.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zr::test {

struct HeaderFields {
    std::uint16_t versionNeeded = 20;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint16_t modTime = 0;
    std::uint16_t modDate = 0x0021;
    std::uint32_t crc32 = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t uncompressedSize = 0;
    std::string name = "file.txt";
    std::vector<std::uint8_t> extra;
    std::optional<std::uint16_t> nameLength;  // written instead of name.size()
    std::optional<std::uint16_t> extraLength; // written instead of extra.size()
};

class ZipBytes {
public:
    std::vector<std::uint8_t> bytes;

    std::int64_t Size() const { return static_cast<std::int64_t>(bytes.size()); }
    // Appends a local header, its name and its extra area; returns the header's offset.
    std::int64_t Header(const HeaderFields& fields);
    // Appends count bytes of value (0 never looks like a signature).
    ZipBytes& Fill(std::size_t count, std::uint8_t value = 0);
    // Fills with zeros up to offset.
    ZipBytes& PadTo(std::int64_t offset);
    ZipBytes& Raw(const std::string& text);
    ZipBytes& U16(std::uint16_t v);
    ZipBytes& U32(std::uint32_t v);
    ZipBytes& U64(std::uint64_t v);
    // A data descriptor: signature (optional), CRC-32, compressed and uncompressed size.
    ZipBytes& Descriptor(std::uint32_t compressed, std::uint32_t uncompressed, bool signature = true);
    // A bare local header signature.
    ZipBytes& Signature();

    // A ZIP64 extended-information record: id 1, a data size, then the uncompressed and compressed sizes
    // cut to dataSize bytes.
    static std::vector<std::uint8_t> Zip64Extra(std::uint64_t uncompressed, std::uint64_t compressed,
                                                std::uint16_t dataSize = 16);
};

} // namespace zr::test
