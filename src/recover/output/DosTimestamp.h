// An entry's DOS date and time (local time, 2-second steps) as a file time.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>

namespace zr::recover {

// None when the fields are not a calendar time (month 0, hour 25, ...).
std::optional<timespec> DosTimestamp(std::uint16_t dosDate, std::uint16_t dosTime);

} // namespace zr::recover
