// The 4-byte signatures that open the ZIP records: "PK" and two bytes naming the record, held as the little-endian
// numbers the records store.
#pragma once

#include "format/LittleEndian.h"

#include <array>
#include <cstdint>
#include <span>

namespace zr {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034B50;      // PK 3 4
constexpr std::uint32_t kDataDescriptorSignature = 0x08074B50;   // PK 7 8
constexpr std::uint32_t kCentralHeaderSignature = 0x02014B50;    // PK 1 2
constexpr std::uint32_t kDigitalSignatureSignature = 0x05054B50; // PK 5 5, after the central headers
constexpr std::uint32_t kEndRecordSignature = 0x06054B50;        // PK 5 6
constexpr std::uint32_t kZip64EndRecordSignature = 0x06064B50;   // PK 6 6
constexpr std::uint32_t kZip64EndLocatorSignature = 0x07064B50;  // PK 6 7
constexpr std::uint32_t kArchiveExtraDataSignature = 0x08064B50; // PK 6 8, before the central headers
// The first bytes of an archive split into parts: the descriptor's signature, or PK 0 0 where the split was
// planned but one part was enough.
constexpr std::uint32_t kSpanningMarker = kDataDescriptorSignature;
constexpr std::uint32_t kSingleSpanMarker = 0x30304B50;

// 'P', the first byte of every signature: searches look for it before testing the rest.
constexpr std::uint8_t kSignatureFirstByte = 0x50;

// The bytes of a signature in file order.
constexpr std::array<std::uint8_t, 4> SignatureBytes(std::uint32_t signature) {
    return {static_cast<std::uint8_t>(signature), static_cast<std::uint8_t>(signature >> 8),
            static_cast<std::uint8_t>(signature >> 16), static_cast<std::uint8_t>(signature >> 24)};
}

// Whether bytes begin with the signature; false when they are fewer than 4.
constexpr bool HasSignature(std::span<const std::uint8_t> bytes, std::uint32_t signature) {
    return bytes.size() >= 4 && ReadLe32(bytes.data()) == signature;
}

} // namespace zr
