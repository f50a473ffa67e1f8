// One entry reported by the Standard scan; lives on the scanning thread only for one send.
#pragma once

#include <cstdint>
#include <string>

namespace zr {

struct ScanEntryInfo {
    std::u16string strFileName;
    std::int64_t nCompressedSize = 0;
    std::int64_t nUncompressedSize = 0;

    std::int64_t nHeaderOffset = 0; // where the header was read: what a recovery run starts from
};

} // namespace zr
