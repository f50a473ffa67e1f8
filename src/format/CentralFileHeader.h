// The central directory's header for one entry: its 46 fixed bytes, which the name, the extra area and the comment
// follow.
#pragma once

#include "format/LocalFileHeader.h"
#include "format/Signatures.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace zr {

constexpr std::size_t kCentralHeaderSize = 46;

struct CentralFileHeader {
    std::uint16_t versionMadeBy = 0;
    LocalFileHeader local; // the fields the local header has too, in the same order; its signature stays 0
    std::uint16_t commentLength = 0;
    std::uint16_t diskStart = 0; // the part of a split archive the local header is on
    std::uint16_t internalAttributes = 0;
    std::uint32_t externalAttributes = 0;
    std::uint32_t localHeaderOffset = 0;

    // The fixed bytes, the name, the extra area and the comment.
    std::size_t TotalSize() const {
        return kCentralHeaderSize + std::size_t{local.nameLength} + local.extraLength + commentLength;
    }
};

// Decodes the fixed bytes at the start of bytes; none when they are fewer or do not begin with the signature.
std::optional<CentralFileHeader> DecodeCentralFileHeader(std::span<const std::uint8_t> bytes);

} // namespace zr
