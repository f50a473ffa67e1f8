// Decoding of the local file header's fixed bytes.
#include "format/LocalFileHeader.h"

#include "format/LittleEndian.h"

namespace zr {

LocalFileHeader DecodeLocalFileHeader(const std::uint8_t* p) {
    LocalFileHeader h;
    h.signature = ReadLe32(p);
    h.versionNeeded = ReadLe16(p + 4);
    h.flags = ReadLe16(p + 6);
    h.method = ReadLe16(p + 8);
    h.modTime = ReadLe16(p + 10);
    h.modDate = ReadLe16(p + 12);
    h.crc32 = ReadLe32(p + 14);
    h.compressedSize = ReadLe32(p + 18);
    h.uncompressedSize = ReadLe32(p + 22);
    h.nameLength = ReadLe16(p + 26);
    h.extraLength = ReadLe16(p + 28);
    return h;
}

bool IsLocalHeaderSignature(const std::uint8_t* p) {
    return p[0] == 0x50 && p[1] == 0x4B && p[2] == 0x03 && p[3] == 0x04;
}

} // namespace zr
