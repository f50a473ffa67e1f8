// The data descriptor after an entry's data: an optional signature, the CRC-32, then both sizes, 4 or 8 bytes each.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zr {

constexpr std::uint32_t kDataDescriptorSignature = 0x08074B50;

struct DataDescriptorRecord {
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
    std::size_t length = 0; // bytes the descriptor takes
    bool signature = false;
};

// True when the 4 bytes at p are 0x50 0x4B 0x07 0x08.
bool IsDataDescriptorSignature(const std::uint8_t* p);

// The bytes a descriptor of that form takes: 12, 16, 20 or 24.
constexpr std::size_t DataDescriptorLength(bool signature, std::size_t sizeWidth) {
    return (signature ? 8 : 4) + 2 * sizeWidth;
}

// Decodes the descriptor at p in the form given (sizeWidth 4 or 8), without testing the signature bytes;
// DataDescriptorLength bytes must be there.
DataDescriptorRecord DecodeDataDescriptor(const std::uint8_t* p, bool signature, std::size_t sizeWidth);

} // namespace zr
