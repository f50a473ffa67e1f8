// The scanners' ZIP64 rule: only the first record of the extra area counts, and only its first 16 data bytes.
#pragma once

#include "format/ExtraField.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace zr {

// The bytes at the start of the extra area that the rule looks at.
constexpr std::size_t kFirstZip64RecordBytes = 20;

// The sizes of the ZIP64 record at the start of area; a short record gives what it holds, a record with another
// id gives nothing (a ZIP64 record after it is not looked for).
Zip64Sizes FirstZip64RecordSizes(std::span<const std::uint8_t> area);

} // namespace zr
