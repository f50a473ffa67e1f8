// The ZIP local file header: its 30 fixed bytes, which the name and the extra area follow.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zr {

constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::uint32_t kLocalHeaderSignature = 0x04034B50;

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

} // namespace zr
