// The end of central directory record: the archive's last record, 22 fixed bytes and a comment, which says where the
// central directory lies and how many entries it holds.
#pragma once

#include "format/Signatures.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace zr {

constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kEndCommentMax = 0xFFFF;
// A 16-bit count or part number holding this value leaves it to the ZIP64 records.
constexpr std::uint16_t kZip64Marker16 = 0xFFFF;

struct EndOfCentralDirectory {
    std::uint16_t disk = 0; // the number of this part of a split archive
    std::uint16_t directoryDisk = 0;
    std::uint16_t diskEntries = 0;
    std::uint16_t entries = 0;
    std::uint32_t directorySize = 0;
    std::uint32_t directoryOffset = 0;
    std::uint16_t commentLength = 0;
};

// Decodes the fixed bytes at the start of bytes; none when they are fewer or do not begin with the signature.
std::optional<EndOfCentralDirectory> DecodeEndOfCentralDirectory(std::span<const std::uint8_t> bytes);

} // namespace zr
