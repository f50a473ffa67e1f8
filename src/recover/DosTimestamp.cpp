// DOS date and time fields to a time as the local clock reads them.
#include "DosTimestamp.h"

namespace zr::recover {

std::optional<timespec> DosTimestamp(std::uint16_t dosDate, std::uint16_t dosTime) {
    const int day = dosDate & 0x1F;
    const int month = (dosDate >> 5) & 0x0F;
    const int year = 1980 + (dosDate >> 9);
    const int second = 2 * (dosTime & 0x1F);
    const int minute = (dosTime >> 5) & 0x3F;
    const int hour = dosTime >> 11;
    static constexpr int kDaysInMonth[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1 || day > kDaysInMonth[month - 1] || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    fields.tm_isdst = -1;
    const std::time_t time = std::mktime(&fields);
    if (time == static_cast<std::time_t>(-1))
        return std::nullopt;
    return timespec{time, 0};
}

} // namespace zr::recover
