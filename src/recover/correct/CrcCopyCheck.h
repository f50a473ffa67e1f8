// An entry states its CRC-32 up to three times (local header, data descriptor, central directory). When a copy
// differs from the data's CRC-32 in exactly one bit, the likely damage is a flipped bit in that field: the report
// says which copy, and whether another copy confirms the data.
#pragma once

#include "recover/entry/Correction.h"

#include <cstdint>
#include <optional>
#include <span>

namespace zr::recover {

struct CrcCopy {
    RecordCopy place;
    std::uint32_t crc;
};

class CrcCopyCheck {
public:
    // copies: the copies the archive holds, each stated with a size that agrees with the data's. None when no
    // copy differs from dataCrc in exactly one bit.
    static std::optional<Correction> Find(std::uint32_t dataCrc, std::span<const CrcCopy> copies);
};

} // namespace zr::recover
