// The entry date text, made from the DOS fields taken as local time and written with English names.
#include "scan/DateText.h"

#include "format/DosDateTime.h"

#include <cstdio>
#include <ctime>

namespace zr {

namespace {

const char* const kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

} // namespace

std::u16string FormatDosDateTime(std::uint16_t dosDate, std::uint16_t dosTime) {
    std::optional<std::tm> fields = DecodeDosDateTime(dosDate, dosTime);
    if (!fields)
        return {};
    // A local time inside the hour skipped by daylight saving comes back normalised, as the C runtime gives it.
    const std::time_t t = std::mktime(&*fields);
    std::tm local{};
    if (t == static_cast<std::time_t>(-1) || !localtime_r(&t, &local))
        return {};
    if (local.tm_wday < 0 || local.tm_wday > 6 || local.tm_mon < 0 || local.tm_mon > 11)
        return {};
    const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    char text[128];
    const int n = std::snprintf(text, sizeof text, "%s, %s %02d, %04d %02d:%02d:%02d %s ", kWeekdays[local.tm_wday],
                                kMonths[local.tm_mon], local.tm_mday, local.tm_year + 1900, hour12, local.tm_min,
                                local.tm_sec, local.tm_hour < 12 ? "AM" : "PM");
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof text)
        return {};
    return std::u16string(text, text + n);
}

} // namespace zr
