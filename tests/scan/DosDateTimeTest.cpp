// The entry date text: English names and a 12-hour clock whatever the locale; invalid DOS values give "".
#include "scan/DateText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>

namespace zr {
namespace {

// Each 16-bit unit is cut to one byte, which is enough because every expected text is ASCII.
std::string Narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

// TZ is process-wide, so every test that depends on it sets it itself instead of relying on test
// order.
void UseTimeZone(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
}

struct DateCase {
    std::uint16_t date;
    std::uint16_t time;
    const char* text;
};

class DateText : public testing::TestWithParam<DateCase> {};

TEST_P(DateText, InUtc) {
    UseTimeZone("UTC");
    EXPECT_EQ(Narrow(FormatDosDateTime(GetParam().date, GetParam().time)), GetParam().text);
}

// Packs year minus 1980 into bits 9 to 15, the month into bits 5 to 8 and the day into bits 0 to
// 4. For example, Date(1980, 1, 1) gives 0x0021, the first case below.
constexpr std::uint16_t Date(int year, int month, int day) {
    return static_cast<std::uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}
// Stores the hour in bits 11 to 15, the minute in bits 5 to 10 and seconds halved in bits 0 to 4.
// Time(23, 59, 29) therefore reads back as 23:59:58, which is 11:59:58 PM.
constexpr std::uint16_t Time(int hour, int minute, int halfSeconds) {
    return static_cast<std::uint16_t>((hour << 11) | (minute << 5) | halfSeconds);
}

// Every valid text ends with a trailing space. 2107 is the largest year the seven-bit field holds,
// and 30 half-seconds is 60 seconds, one past the last valid value.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateText,
    testing::Values(DateCase{0x0021, 0x0000, "Tuesday, January 01, 1980 12:00:00 AM "},
                    DateCase{0x554C, 0x73C4, "Wednesday, October 12, 2022 02:30:08 PM "},
                    DateCase{Date(2107, 12, 31), Time(23, 59, 29), "Saturday, December 31, 2107 11:59:58 PM "},
                    DateCase{Date(2000, 2, 29), Time(12, 0, 0), "Tuesday, February 29, 2000 12:00:00 PM "},
                    DateCase{Date(2024, 9, 4), Time(0, 30, 1), "Wednesday, September 04, 2024 12:30:02 AM "},
                    DateCase{0x0000, 0x0000, ""},                     // month 0, day 0
                    DateCase{Date(2021, 13, 1), 0, ""},               // month 13
                    DateCase{Date(2021, 4, 31), 0, ""},               // past the end of April
                    DateCase{Date(2100, 2, 29), 0, ""},               // 2100 is no leap year
                    DateCase{Date(2021, 1, 1), Time(24, 0, 0), ""},   // hour 24
                    DateCase{Date(2021, 1, 1), Time(1, 60, 0), ""},   // minute 60
                    DateCase{Date(2021, 1, 1), Time(1, 1, 30), ""})); // 60 seconds

TEST(DateTextZones, LocalTimeShowsTheStoredFields) {
    UseTimeZone("America/New_York");
    // In a zone with an offset from UTC, summer and winter dates both show the stored fields
    // unchanged rather than shifted.
    EXPECT_EQ(Narrow(FormatDosDateTime(Date(2022, 7, 4), Time(9, 15, 0))), "Monday, July 04, 2022 09:15:00 AM ");
    EXPECT_EQ(Narrow(FormatDosDateTime(Date(2022, 1, 4), Time(21, 15, 0))), "Tuesday, January 04, 2022 09:15:00 PM ");
    // A time inside the hour skipped in spring comes back moved by the hour, as the C runtime normalises it.
    const std::string skipped = Narrow(FormatDosDateTime(Date(2021, 3, 14), Time(2, 30, 0)));
    // Either normalisation direction is accepted, since the shown code does not fix which one the
    // C runtime picks.
    EXPECT_TRUE(skipped == "Sunday, March 14, 2021 03:30:00 AM " || skipped == "Sunday, March 14, 2021 01:30:00 AM ")
        << skipped;
    // Restores UTC so later tests in the process see the zone they expect.
    UseTimeZone("UTC");
}

TEST(DateTextZones, IndependentOfTheLocale) {
    UseTimeZone("UTC");
    // A non-default locale must not change the English day and month names or the AM/PM clock.
    std::setlocale(LC_ALL, "C.UTF-8");
    EXPECT_EQ(Narrow(FormatDosDateTime(0x554C, 0x73C4)), "Wednesday, October 12, 2022 02:30:08 PM ");
    // Resets the process locale for the tests that follow.
    std::setlocale(LC_ALL, "C");
}

} // namespace
} // namespace zr
