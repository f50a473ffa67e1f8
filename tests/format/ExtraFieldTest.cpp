// The extra area's records: the walk over whole records, the first record cut at the area's end, the ZIP64 sizes.
#include "format/ExtraField.h"

#include <gtest/gtest.h>

#include <vector>

namespace zr {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Collects the id of each record the walk reaches. Returning true from the callback asks the walk
// to go on.
std::vector<std::uint16_t> WalkedIds(const Bytes& area) {
    std::vector<std::uint16_t> ids;
    ForEachExtraRecord(area, [&](const ExtraRecord& r) {
        ids.push_back(r.id);
        return true;
    });
    return ids;
}

TEST(ExtraField, WalkStopsAtARecordRunningPastTheEnd) {
    // Parsed: id 0x5455 with one data byte (9), then id 0x0001 with no data, then id 0x7875
    // claiming five bytes where one is left. Only the first two are visited. A three-byte area is
    // shorter than one id-and-length header and gives none.
    const Bytes area = {0x55, 0x54, 1, 0, 9, 0x01, 0x00, 0, 0, 0x75, 0x78, 5, 0, 1};
    EXPECT_EQ(WalkedIds(area), (std::vector<std::uint16_t>{0x5455, 0x0001}));
    EXPECT_EQ(WalkedIds({0x55, 0x54, 0}), std::vector<std::uint16_t>{});
}

TEST(ExtraField, WalkStopsWhenAsked) {
    const Bytes area = {1, 0, 0, 0, 2, 0, 0, 0};
    int visits = 0;
    // The callback returns false on its first call, since 1 < 1 fails, so the second record is
    // never reached.
    ForEachExtraRecord(area, [&](const ExtraRecord&) { return ++visits < 1; });
    EXPECT_EQ(visits, 1);
}

TEST(ExtraField, FirstRecordIsCutAtTheAreasEnd) {
    // Three bytes are too few for the four-byte header and give none. A header claiming 0x10 data
    // bytes with only three present is kept, with its data cut to those three.
    EXPECT_FALSE(FirstExtraRecord(Bytes{0x01, 0x00, 0x10}));
    const Bytes area = {0x01, 0x00, 0x10, 0x00, 1, 2, 3};
    const auto record = FirstExtraRecord(area);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->id, 0x0001);
    EXPECT_EQ(record->data.size(), 3u);
}

struct SizesCase {
    std::size_t dataBytes;
    std::optional<std::uint64_t> uncompressed;
    std::optional<std::uint64_t> compressed;
};

class Zip64SizesOf : public testing::TestWithParam<SizesCase> {};

TEST_P(Zip64SizesOf, DataOfLength) {
    // The first eight bytes are the uncompressed size and the next eight the compressed, low byte
    // first; the 0x80 checks the top bit comes through. A size is given only when all eight of its
    // bytes are present, so 7 bytes give neither and 15 give only the first. The final 0xAA is
    // never read.
    const Bytes data = {1, 2, 3, 4, 5, 6, 7, 0x80, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0xAA};
    const Zip64Sizes sizes = DecodeZip64Sizes(std::span(data).first(GetParam().dataBytes));
    EXPECT_EQ(sizes.uncompressed, GetParam().uncompressed);
    EXPECT_EQ(sizes.compressed, GetParam().compressed);
}

INSTANTIATE_TEST_SUITE_P(Cases, Zip64SizesOf,
                         testing::Values(SizesCase{7, std::nullopt, std::nullopt},
                                         SizesCase{8, 0x8007060504030201, std::nullopt},
                                         SizesCase{15, 0x8007060504030201, std::nullopt},
                                         SizesCase{17, 0x8007060504030201, 0x1817161514131211}));

} // namespace
} // namespace zr
