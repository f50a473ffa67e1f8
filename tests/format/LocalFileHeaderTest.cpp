// Decoding of the 30-byte local header.
#include "format/LocalFileHeader.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

// Each multi-byte field has distinct bytes in low-byte-first order, so a swapped or shifted field
// shows. For example, 0x2D, 0x00 reads as 45 and 0x14, 0x01 as 0x0114. This decoder returns the
// header itself, not an optional, so the caller must supply all 30 bytes.
TEST(LocalFileHeader, DecodesEveryFieldLittleEndian) {
    const std::uint8_t raw[30] = {0x50, 0x4B, 0x03, 0x04, 0x2D, 0x00, 0x08, 0x08, 0x08, 0x00,
                                  0xC4, 0x73, 0x4C, 0x55, 0xEF, 0xBE, 0xAD, 0xDE, 0xFF, 0xFF,
                                  0xFF, 0xFF, 0x01, 0x02, 0x03, 0x04, 0x09, 0x00, 0x14, 0x01};
    const LocalFileHeader h = DecodeLocalFileHeader(raw);
    EXPECT_EQ(h.signature, kLocalHeaderSignature);
    EXPECT_EQ(h.versionNeeded, 45);
    EXPECT_EQ(h.flags, 0x0808);
    EXPECT_EQ(h.method, 8);
    EXPECT_EQ(h.modTime, 0x73C4);
    EXPECT_EQ(h.modDate, 0x554C);
    EXPECT_EQ(h.crc32, 0xDEADBEEFu);
    EXPECT_EQ(h.compressedSize, 0xFFFFFFFFu);
    EXPECT_EQ(h.uncompressedSize, 0x04030201u);
    EXPECT_EQ(h.nameLength, 9);
    EXPECT_EQ(h.extraLength, 0x0114);
}

} // namespace
} // namespace zr
