// One local header as read again by the engine: raw fields, name and extra bytes, sizes after ZIP64.
#pragma once

#include "format/LocalFileHeader.h"
#include "recover/entry/CentralDirectory.h"
#include "recover/entry/Correction.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zr::recover {

struct EntryHeader {
    std::int64_t offset = 0; // of the signature
    LocalFileHeader fields;
    std::string name;  // the stored bytes
    std::string extra; // the stored bytes
    std::int64_t dataStart = 0;
    std::uint64_t compressedSize = 0; // from the header or its ZIP64 record
    std::uint64_t uncompressedSize = 0;
    bool zip64 = false;                  // a ZIP64 record supplied a size
    std::vector<Correction> readAs;      // how it was read otherwise than it stands (a damaged signature, a length)
    std::optional<CentralEntry> central; // what the central directory states for it, when it names it

    bool Encrypted() const { return (fields.flags & 0x0001) != 0; }
    bool HasDescriptorFlag() const { return (fields.flags & 0x0008) != 0; }
    // The header leaves CRC and sizes to a data descriptor after the data.
    bool SizesDeferred() const { return HasDescriptorFlag() && compressedSize == 0; }
    bool NameEndsWithSeparator() const { return !name.empty() && (name.back() == '/' || name.back() == '\\'); }
};

} // namespace zr::recover
