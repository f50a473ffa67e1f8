// DOS date and time fields to a time as the local clock reads them.
#include "recover/DosTimestamp.h"

#include "format/DosDateTime.h"

namespace zr::recover {

std::optional<timespec> DosTimestamp(std::uint16_t dosDate, std::uint16_t dosTime) {
    std::optional<std::tm> fields = DecodeDosDateTime(dosDate, dosTime);
    if (!fields)
        return std::nullopt;
    const std::time_t time = std::mktime(&*fields);
    if (time == static_cast<std::time_t>(-1))
        return std::nullopt;
    return timespec{time, 0};
}

} // namespace zr::recover
