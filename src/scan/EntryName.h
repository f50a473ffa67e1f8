// The scanners' entry-name text rule.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zr {

// Widens each stored name byte to the UTF-16 unit of the same value; the text ends at the first zero byte.
std::u16string WidenEntryName(const std::uint8_t* p, std::size_t count);

} // namespace zr
