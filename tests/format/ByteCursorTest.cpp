// The bounds-checked cursor: reads within, at and past the end of its buffer, failure that sticks, lengths that
// would wrap the position.
#include "format/ByteCursor.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>

namespace zr {
namespace {

constexpr std::array<std::uint8_t, 10> kBytes = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};

struct ReadCase {
    const char* name;
    std::size_t skip;  // bytes stepped over first
    std::size_t width; // of the number read
    std::uint64_t value;
    bool ok;
};

class CursorReads : public testing::TestWithParam<ReadCase> {};

TEST_P(CursorReads, ReadAfterSkip) {
    const ReadCase& c = GetParam();
    ByteCursor in(kBytes);
    in.Skip(c.skip);
    EXPECT_EQ(in.Le(c.width), c.value);
    EXPECT_EQ(in.Ok(), c.ok);
    EXPECT_EQ(in.Remaining(), c.ok ? kBytes.size() - c.skip - c.width : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CursorReads,
    testing::Values(ReadCase{"within16", 0, 2, 0x0201, true}, ReadCase{"within32", 1, 4, 0x05040302, true},
                    ReadCase{"within64", 1, 8, 0x0908070605040302, true},
                    ReadCase{"endingAtTheEnd16", 8, 2, 0x0A09, true},
                    ReadCase{"endingAtTheEnd64", 2, 8, 0x0A09080706050403, true},
                    ReadCase{"oneBytePast16", 9, 2, 0, false}, ReadCase{"oneBytePast32", 7, 4, 0, false},
                    ReadCase{"oneBytePast64", 3, 8, 0, false}, ReadCase{"fromTheEnd", 10, 2, 0, false},
                    ReadCase{"skipPastTheEnd", 11, 2, 0, false}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(ByteCursor, TypedReadsAreLittleEndian) {
    ByteCursor in(kBytes);
    EXPECT_EQ(in.Le16(), 0x0201u);
    EXPECT_EQ(in.Le32(), 0x06050403u);
    EXPECT_EQ(in.Le16(), 0x0807u);
    EXPECT_TRUE(in.Ok());
    EXPECT_EQ(in.Remaining(), 2u);
}

TEST(ByteCursor, FailureSticksThroughReadsThatWouldFit) {
    ByteCursor in(kBytes);
    in.Skip(8);
    EXPECT_EQ(in.Le32(), 0u);
    EXPECT_FALSE(in.Ok());
    // Two bytes are left, but the cursor has failed: nothing more is given.
    EXPECT_EQ(in.Le16(), 0u);
    EXPECT_TRUE(in.Bytes(1).empty());
    in.Skip(0);
    EXPECT_FALSE(in.Ok());
}

TEST(ByteCursor, SpansWithinAndPastTheEnd) {
    ByteCursor in(kBytes);
    in.Skip(2);
    const std::span<const std::uint8_t> three = in.Bytes(3);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three.data(), kBytes.data() + 2);
    EXPECT_EQ(in.Bytes(5).size(), 5u);
    EXPECT_TRUE(in.Bytes(0).empty());
    EXPECT_TRUE(in.Ok());
    EXPECT_TRUE(in.Bytes(1).empty());
    EXPECT_FALSE(in.Ok());
}

// A length from a damaged record can be near the largest size: added to the position it would wrap to a small
// offset inside the buffer.
TEST(ByteCursor, HugeLengthsDoNotWrap) {
    constexpr std::size_t kHuge = std::numeric_limits<std::size_t>::max();
    for (const std::size_t length : {kHuge, kHuge - 1, kHuge - 3}) {
        ByteCursor in(kBytes);
        in.Skip(4);
        EXPECT_TRUE(in.Bytes(length).empty());
        EXPECT_FALSE(in.Ok());
        ByteCursor skipped(kBytes);
        skipped.Skip(4);
        skipped.Skip(length);
        EXPECT_EQ(skipped.Le16(), 0u);
        EXPECT_FALSE(skipped.Ok());
    }
}

TEST(ByteCursor, EmptyBuffer) {
    ByteCursor in({});
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_TRUE(in.Bytes(0).empty());
    EXPECT_TRUE(in.Ok());
    EXPECT_EQ(in.Le(1), 0u);
    EXPECT_FALSE(in.Ok());
}

} // namespace
} // namespace zr
