// The central directory's header for one entry: its 46 fixed bytes, which the name, the extra area and the comment
// follow.
#pragma once

#include "format/Signatures.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace zr {

constexpr std::size_t kCentralHeaderSize = 46;

struct CentralFileHeader {
    std::uint16_t versionMadeBy = 0;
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
    std::uint16_t commentLength = 0;
    std::uint16_t diskStart = 0; // the part of a split archive the local header is on
    std::uint16_t internalAttributes = 0;
    std::uint32_t externalAttributes = 0;
    std::uint32_t localHeaderOffset = 0;

    // The fixed bytes, the name, the extra area and the comment.
    std::size_t TotalSize() const { return kCentralHeaderSize + std::size_t{nameLength} + extraLength + commentLength; }
};

// Decodes the fixed bytes at the start of bytes; none when they are fewer or do not begin with the signature.
std::optional<CentralFileHeader> DecodeCentralFileHeader(std::span<const std::uint8_t> bytes);

} // namespace zr
