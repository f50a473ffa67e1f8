// The data descriptor after an entry's data, in its four forms: with or without its signature, 32- or 64-bit sizes.
#pragma once

#include "format/ByteSource.h"
#include "format/DataDescriptorRecord.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace zr::recover {

class DataDescriptor {
public:
    static constexpr std::size_t kMaxLength = 24;

    // Whether the form states these sizes (a 32-bit form their low 32 bits).
    static bool SizesAgree(const DataDescriptorRecord& form, std::uint64_t compressedSize,
                           std::uint64_t uncompressedSize);

    // The forms the bytes at a position can be read as, signed forms first, 64-bit first when zip64.
    static std::size_t Forms(std::span<const std::uint8_t> bytes, bool zip64,
                             std::array<DataDescriptorRecord, 4>& forms);

    // The form at position that agrees with the measured CRC and sizes (32-bit forms compare the low 32 bits).
    // The result carries the measured sizes. Raises SourceReadError.
    static std::optional<DataDescriptorRecord> Match(ByteSource& source, std::int64_t position, std::uint32_t crc,
                                                     std::uint64_t compressedSize, std::uint64_t uncompressedSize,
                                                     bool zip64);

    // What a descriptor at position states although its CRC disagrees: a form with its signature, whatever its
    // values, or else a form without one whose sizes agree with the measured ones. Raises SourceReadError.
    static std::optional<DataDescriptorRecord> Stated(ByteSource& source, std::int64_t position,
                                                      std::uint64_t compressedSize, std::uint64_t uncompressedSize,
                                                      bool zip64);
};

} // namespace zr::recover
