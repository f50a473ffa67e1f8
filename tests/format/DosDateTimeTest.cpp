// The DOS date and time fields split into calendar fields; values that are no calendar time give none.
#include "format/DosDateTime.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

constexpr std::uint16_t Date(int year, int month, int day) {
    return static_cast<std::uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}

TEST(DosDateTime, SplitsTheFields) {
    const auto tm = DecodeDosDateTime(0x554C, 0x73C4); // 2022-10-12 14:30:08
    ASSERT_TRUE(tm);
    EXPECT_EQ(tm->tm_year, 122);
    EXPECT_EQ(tm->tm_mon, 9);
    EXPECT_EQ(tm->tm_mday, 12);
    EXPECT_EQ(tm->tm_hour, 14);
    EXPECT_EQ(tm->tm_min, 30);
    EXPECT_EQ(tm->tm_sec, 8);
    EXPECT_EQ(tm->tm_isdst, -1);
}

TEST(DosDateTime, February29OnlyInLeapYears) {
    EXPECT_TRUE(DecodeDosDateTime(Date(2000, 2, 29), 0));
    EXPECT_TRUE(DecodeDosDateTime(Date(2024, 2, 29), 0));
    EXPECT_FALSE(DecodeDosDateTime(Date(2023, 2, 29), 0));
    EXPECT_FALSE(DecodeDosDateTime(Date(2100, 2, 29), 0));
}

} // namespace
} // namespace zr
