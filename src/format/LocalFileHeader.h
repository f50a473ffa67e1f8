// The ZIP local file header: its 30 fixed bytes, which the name and the extra area follow.
#pragma once

#include "format/ByteCursor.h"
#include "format/Signatures.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace zr {

constexpr std::size_t kLocalHeaderSize = 30;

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

// Reads the fields after the signature, from the version needed to the extra length; the central header repeats
// them in this order.
void ReadLocalHeaderFields(ByteCursor& in, LocalFileHeader& h);

// Decodes the 30 fixed bytes. The signature is read, not tested: a caller may take one with a flipped bit.
LocalFileHeader DecodeLocalFileHeader(std::span<const std::uint8_t, kLocalHeaderSize> bytes);

} // namespace zr
