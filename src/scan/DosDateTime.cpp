// The entry date text, made from the DOS fields taken as local time and written with English names.
#include "DosDateTime.h"

#include <cstdio>
#include <ctime>

namespace zr {

namespace {

const char* const kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// The DOS fields as calendar fields, or false when they are no valid calendar time.
bool DecodeDosFields(std::uint16_t dosDate, std::uint16_t dosTime, std::tm& tm) {
    const int year = 1980 + (dosDate >> 9);
    const int month = (dosDate >> 5) & 0x0F;
    const int day = dosDate & 0x1F;
    const int hour = dosTime >> 11;
    const int minute = (dosTime >> 5) & 0x3F;
    const int halfSeconds = dosTime & 0x1F;
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 || minute > 59 ||
        halfSeconds > 29)
        return false;
    tm = std::tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = 2 * halfSeconds;
    tm.tm_isdst = -1; // the C runtime decides daylight saving itself
    return true;
}

} // namespace

std::u16string FormatDosDateTime(std::uint16_t dosDate, std::uint16_t dosTime) {
    std::tm fields{};
    if (!DecodeDosFields(dosDate, dosTime, fields))
        return {};
    // A local time inside the hour skipped by daylight saving comes back normalised, as the C runtime gives it.
    const std::time_t t = std::mktime(&fields);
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
