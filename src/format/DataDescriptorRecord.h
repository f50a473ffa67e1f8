// The data descriptor after an entry's data: an optional signature, the CRC-32, then both sizes, 4 or 8 bytes each.
#pragma once

#include "format/Signatures.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace zr {

struct DataDescriptorRecord {
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
    std::size_t length = 0; // bytes the descriptor takes
    bool signature = false;
};

// The bytes a descriptor of that form takes: 12, 16, 20 or 24.
constexpr std::size_t DataDescriptorLength(bool signature, std::size_t sizeWidth) {
    return (signature ? 8 : 4) + 2 * sizeWidth;
}

// Decodes the descriptor at the start of bytes in the form given (sizeWidth 4 or 8), without testing the signature
// bytes; none when the bytes are fewer than the form takes.
std::optional<DataDescriptorRecord> DecodeDataDescriptor(std::span<const std::uint8_t> bytes, bool signature,
                                                         std::size_t sizeWidth);

} // namespace zr
