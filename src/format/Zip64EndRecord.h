// The ZIP64 end of central directory record, before its locator: the entry count, size and offset of a central
// directory too large for the end record's fields.
#pragma once

#include "format/Signatures.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace zr {

// The fixed bytes; a record may carry more, which its own size field counts.
constexpr std::size_t kZip64EndRecordSize = 56;

struct Zip64EndRecord {
    std::uint64_t recordSize = 0; // the bytes after this field
    std::uint16_t versionMadeBy = 0;
    std::uint16_t versionNeeded = 0;
    std::uint32_t disk = 0;
    std::uint32_t directoryDisk = 0;
    std::uint64_t diskEntries = 0;
    std::uint64_t entries = 0;
    std::uint64_t directorySize = 0;
    std::uint64_t directoryOffset = 0;
};

// Decodes the fixed bytes at the start of bytes; none when they are fewer or do not begin with the signature.
std::optional<Zip64EndRecord> DecodeZip64EndRecord(std::span<const std::uint8_t> bytes);

} // namespace zr
