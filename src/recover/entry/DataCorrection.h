// An entry's data as a correction search restored it, held in memory (the searches bound its size).
#pragma once

#include "recover/entry/Correction.h"

#include <cstdint>
#include <vector>

namespace zr::recover {

struct DataCorrection {
    std::vector<std::uint8_t> data; // the compressed data as it was written
    std::int64_t spanEnd = 0;       // where the damaged form of the data ends in the archive
    Correction change;              // what was corrected and where
    std::uint32_t crc = 0;          // the stated CRC-32 and size it decodes to
    std::uint64_t size = 0;
};

} // namespace zr::recover
