// The DOS date and time of an entry: local time in 2-second steps, years 1980 to 2107.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>

namespace zr {

// The calendar fields, with daylight saving left to the C runtime (tm_isdst -1); none when the fields are no
// calendar time (month 0, February 30, hour 24, ...).
std::optional<std::tm> DecodeDosDateTime(std::uint16_t dosDate, std::uint16_t dosTime);

} // namespace zr
