// Checking and splitting the DOS date and time fields.
#include "format/DosDateTime.h"

namespace zr {

namespace {

bool IsLeapYear(int year) {
    // Gregorian rule: 2000 is a leap year and 2100 is not, and both lie within the years a DOS
    // date can hold.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // month must be 1 to 12 to index kDays; the caller's check puts month first, so a bad month
    // never reaches here.
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

} // namespace

std::optional<std::tm> DecodeDosDateTime(std::uint16_t dosDate, std::uint16_t dosTime) {
    // Bits 15 to 9 are years after 1980 (0 to 127), bits 8 to 5 the month and bits 4 to 0 the day.
    const int year = 1980 + (dosDate >> 9);
    const int month = (dosDate >> 5) & 0x0F;
    const int day = dosDate & 0x1F;
    const int hour = dosTime >> 11;
    const int minute = (dosTime >> 5) & 0x3F;
    // For example, dosTime 0x7BCE splits into hour 15, minute 30 and 14 half-seconds.
    const int halfSeconds = dosTime & 0x1F;
    // halfSeconds up to 29 allows seconds up to 58; 30 and 31 fit in the bits but are rejected.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 || minute > 59 ||
        halfSeconds > 29)
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    // 14 half-seconds become 28 seconds.
    tm.tm_sec = 2 * halfSeconds;
    tm.tm_isdst = -1;
    return tm;
}

} // namespace zr
