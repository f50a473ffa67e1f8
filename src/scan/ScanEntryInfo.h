// One entry reported by the Standard scan; lives on the scanning thread only for one send.
#pragma once

#include <cstdint>
#include <string>

namespace zr {

struct ScanEntryInfo {
    std::u16string strFileName;
    std::int64_t nCompressedSize = 0;
    std::int64_t nUncompressedSize = 0;

    // What the recovery engine needs beside the listing: where the header was read and its raw fields.
    std::int64_t nHeaderOffset = 0;
    std::uint16_t nVersionNeeded = 0;
    std::uint16_t nFlags = 0;
    std::uint16_t nMethod = 0;
    std::uint16_t nModTime = 0;
    std::uint16_t nModDate = 0;
    std::uint32_t nCrc32 = 0;
    std::uint16_t nNameLength = 0;
    std::uint16_t nExtraLength = 0;
};

} // namespace zr
