// The byte sources: why a file does not open, reads at offsets and at the end, failures where they are asked for.
#include "format/FileSource.h"
#include "format/MemorySource.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace zr {
namespace {

TEST(FileSource, TellsWhyAPathDoesNotOpen) {
    FileSource source;
    EXPECT_EQ(source.Open("/nonexistent/file.zip"), FileOpenResult::CannotOpen);
    EXPECT_EQ(source.OpenErrorNumber(), ENOENT);
    EXPECT_EQ(source.Open(std::filesystem::temp_directory_path().string()), FileOpenResult::NotRegularFile);
    EXPECT_FALSE(source.IsOpen());
    std::uint8_t byte = 0;
    EXPECT_THROW(source.ReadAt(0, &byte, 1), SourceReadError);
}

TEST(FileSource, ReadsAtOffsetsAndStopsAtTheEnd) {
    const auto path = std::filesystem::temp_directory_path() / ("zr-source-" + std::to_string(::getpid()));
    std::ofstream(path, std::ios::binary) << "0123456789";
    FileSource source;
    ASSERT_EQ(source.Open(path.string()), FileOpenResult::Opened);
    std::filesystem::remove(path); // the open file stays readable
    EXPECT_EQ(source.Size(), 10);
    char out[8] = {};
    EXPECT_EQ(source.ReadAt(6, out, sizeof out), 4u);
    EXPECT_EQ(std::string(out, 4), "6789");
    EXPECT_EQ(source.ReadAt(10, out, sizeof out), 0u);
    EXPECT_THROW(source.ReadAt(-1, out, 1), SourceReadError);
}

struct FailCase {
    std::int64_t offset;
    std::size_t count;
    bool raises;
    std::size_t got; // when it does not raise
};

class MemoryFailures : public testing::TestWithParam<FailCase> {};

// The stretch [10, 20) of 30 bytes fails; a read raises only when the bytes it delivers touch the stretch.
TEST_P(MemoryFailures, OnlyReadsTouchingTheStretchRaise) {
    std::vector<std::uint8_t> bytes(30, 7);
    MemorySource source(bytes);
    source.FailReadsIn(10, 20);
    std::vector<std::uint8_t> out(64);
    const FailCase& c = GetParam();
    if (c.raises) {
        EXPECT_THROW(source.ReadAt(c.offset, out.data(), c.count), SourceReadError);
    } else {
        EXPECT_EQ(source.ReadAt(c.offset, out.data(), c.count), c.got);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MemoryFailures,
                         testing::Values(FailCase{0, 10, false, 10},  // ends just before the stretch
                                         FailCase{0, 11, true, 0},    // its last byte is the first bad one
                                         FailCase{19, 1, true, 0},    // the last bad byte
                                         FailCase{20, 64, false, 10}, // after the stretch, cut at the end
                                         FailCase{30, 4, false, 0},   // at the end
                                         FailCase{-1, 4, false, 0})); // before the start

} // namespace
} // namespace zr
