// One entry found by the Advanced scan: a fixed-size record, zero-filled before it is filled in.
#pragma once

#include <cstdint>

namespace zr {

struct RecoveredEntry {
    char16_t szDateTime[60];
    std::uint32_t nCompressedSize;
    std::uint32_t nUncompressedSize;
    char16_t szFileName[1024]; // slashes replaced by backslashes; cut to 1023 units
    std::int64_t nDataOffset;  // just past the name and the extra area

    // What the recovery engine needs beside the listing.
    std::int64_t nHeaderOffset; // offset of the local header's signature
    std::uint16_t nVersionNeeded;
    std::uint16_t nFlags;
    std::uint16_t nMethod;
    std::uint16_t nModTime;
    std::uint16_t nModDate;
    std::uint32_t nCrc32;
    std::uint16_t nNameLength;
    std::uint16_t nExtraLength;
};

} // namespace zr
