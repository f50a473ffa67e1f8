// The archive map's columns: every byte falls in exactly one column however small or large the archive, and a
// column shows the most serious kind of stretch in it.
#include "recover/report/ArchiveMap.h"

#include <gtest/gtest.h>

namespace zr::recover {
namespace {

class ArchiveMapColumns : public testing::TestWithParam<std::int64_t> {};

TEST_P(ArchiveMapColumns, CoverEveryByteOnce) {
    const std::int64_t size = GetParam();
    ArchiveMap map(size);
    EXPECT_EQ(map.ColumnStart(0), 0);
    for (int column = 1; column < ArchiveMap::kColumns; ++column)
        ASSERT_LE(map.ColumnStart(column - 1), map.ColumnStart(column)) << column;
    EXPECT_LE(map.ColumnStart(ArchiveMap::kColumns - 1), size);
    // One stretch per byte position at either end and the middle lands in the column that holds it.
    for (const std::int64_t at : {std::int64_t{0}, size / 2, size - 1}) {
        ArchiveMap one(size);
        one.Add(at, at + 1, StretchKind::Damaged);
        int marked = 0;
        for (int column = 0; column < ArchiveMap::kColumns; ++column)
            if (one.Column(column)) {
                ++marked;
                EXPECT_LE(one.ColumnStart(column), at);
                EXPECT_TRUE(column + 1 == ArchiveMap::kColumns || one.ColumnStart(column + 1) > at);
            }
        EXPECT_EQ(marked, 1) << "byte " << at << " of " << size;
        EXPECT_EQ(one.Bytes(StretchKind::Damaged), 1);
    }
}

// Smaller than the columns, a few columns more, and larger than an int's range.
INSTANTIATE_TEST_SUITE_P(Sizes, ArchiveMapColumns,
                         testing::Values(1, 7, ArchiveMap::kColumns - 1, ArchiveMap::kColumns + 3, 2847,
                                         std::int64_t{5} << 40));

TEST(ArchiveMapTest, AColumnShowsTheMostSeriousKindAndStretchesAreCutToTheArchive) {
    ArchiveMap map(8000);
    map.Add(0, 8000, StretchKind::Verified);
    map.Add(4000, 4001, StretchKind::Damaged);
    map.Add(-50, 10, StretchKind::Junk);
    map.Add(7990, 9000, StretchKind::CentralDirectory);
    EXPECT_EQ(map.Column(0), StretchKind::Junk);
    EXPECT_EQ(map.Column(400), StretchKind::Damaged);
    EXPECT_EQ(map.Column(401), StretchKind::Verified);
    EXPECT_EQ(map.Column(ArchiveMap::kColumns - 1), StretchKind::CentralDirectory);
    EXPECT_EQ(map.Bytes(StretchKind::Junk), 10);
    EXPECT_EQ(map.Bytes(StretchKind::CentralDirectory), 10);
    EXPECT_FALSE(ArchiveMap(8000).Column(5));
}

} // namespace
} // namespace zr::recover
