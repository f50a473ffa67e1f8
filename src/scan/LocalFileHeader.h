// The ZIP local file header as the scanners read it, and the entry-name text rule.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zr {

constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::uint32_t kLocalHeaderSignature = 0x04034B50;
constexpr std::uint16_t kZip64VersionNeeded = 45;
constexpr std::uint16_t kZip64ExtraId = 0x0001;

struct LocalFileHeader {
    std::uint32_t signature = 0;
    std::uint16_t versionNeeded = 0;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint16_t modTime = 0;
    std::uint16_t modDate = 0;
    std::uint32_t crc32 = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t uncompressedSize = 0;
    std::uint16_t nameLength = 0;
    std::uint16_t extraLength = 0;
};

// Decodes the 30 little-endian bytes at p.
LocalFileHeader DecodeLocalFileHeader(const std::uint8_t* p);

// True when the 4 bytes at p are 0x50 0x4B 0x03 0x04.
bool IsLocalHeaderSignature(const std::uint8_t* p);

// Widens each stored name byte to the UTF-16 unit of the same value; the text ends at the first zero byte.
std::u16string WidenEntryName(const std::uint8_t* p, std::size_t count);

} // namespace zr
