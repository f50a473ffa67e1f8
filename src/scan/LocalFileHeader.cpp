// Decoding of the local file header and the entry-name text rule.
#include "LocalFileHeader.h"

namespace zr {

namespace {

// Little-endian: p[0] is the low byte, so the bytes 0x34 0x12 give 0x1234.
std::uint16_t Read16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Each byte is widened to 32 bits before shifting, so the shift by 24 is done on an unsigned
// value.
std::uint32_t Read32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

} // namespace

// p must point at 30 readable bytes; the signature is decoded but not checked here.
LocalFileHeader DecodeLocalFileHeader(const std::uint8_t* p) {
    LocalFileHeader h;
    h.signature = Read32(p);
    h.versionNeeded = Read16(p + 4);
    h.flags = Read16(p + 6);
    h.method = Read16(p + 8);
    h.modTime = Read16(p + 10);
    h.modDate = Read16(p + 12);
    h.crc32 = Read32(p + 14);
    h.compressedSize = Read32(p + 18);
    h.uncompressedSize = Read32(p + 22);
    h.nameLength = Read16(p + 26);
    h.extraLength = Read16(p + 28);
    return h;
}

bool IsLocalHeaderSignature(const std::uint8_t* p) {
    return p[0] == 0x50 && p[1] == 0x4B && p[2] == 0x03 && p[3] == 0x04;
}

// Bytes 0x80 to 0xFF become the units U+0080 to U+00FF, so the name reads as Latin-1; reserve uses
// count even when a zero byte ends the name early.
std::u16string WidenEntryName(const std::uint8_t* p, std::size_t count) {
    std::u16string name;
    name.reserve(count);
    for (std::size_t i = 0; i < count && p[i] != 0; ++i)
        name.push_back(static_cast<char16_t>(p[i]));
    return name;
}

} // namespace zr
