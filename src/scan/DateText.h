// The date text of an entry: "%A, %B %d, %Y %I:%M:%S %p " in the C locale, local time as mktime sees it.
#pragma once

#include <cstdint>
#include <string>

namespace zr {

// Empty when the DOS fields are not a valid calendar time.
std::u16string FormatDosDateTime(std::uint16_t dosDate, std::uint16_t dosTime);

} // namespace zr
