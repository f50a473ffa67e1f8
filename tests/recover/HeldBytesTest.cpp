// Compressed bytes kept from the one read that decodes them: the reader delivers every byte whether or not they come
// from the shared blocks, the kept bytes are exactly the archive's, and an entry stops keeping past its limit or when
// no block is free. Then a repaired archive of entries that span several blocks, are read with their size unknown, or
// are too large to keep.
#include "recover/io/HeldBytes.h"
#include "TestFiles.h"
#include "ZipBuilder.h"
#include "format/MemorySource.h"
#include "recover/io/SourceReader.h"

#include <gtest/gtest.h>
#include <random>
#include <zlib.h>

namespace zr::recover::test {
namespace {

constexpr std::size_t kBlock = BlockCache::kBlockSize;

std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

struct HeldCase {
    const char* name;
    std::size_t size;       // bytes of the stretch
    std::size_t poolBlocks; // blocks the cache may keep
    std::uint64_t limit;    // what the entry may keep
    std::size_t unreadAt;   // after this many bytes, give some back across a read's start (0: never)
    bool held;              // all of the stretch is kept
};

class HeldBytesTest : public ::testing::TestWithParam<HeldCase> {};

TEST_P(HeldBytesTest, ReaderDeliversEveryByteAndKeepsThemWhileItCan) {
    const HeldCase& c = GetParam();
    // The stretch begins inside a block, so that it reaches into one block more than its length fills.
    const std::string archive = RandomBytes(c.size + 5000, 11);
    MemorySource source({reinterpret_cast<const std::uint8_t*>(archive.data()), archive.size()});
    const std::int64_t begin = 1000;
    const auto end = begin + static_cast<std::int64_t>(c.size);
    std::vector<std::uint8_t> buffer(256 * 1024);
    std::string read;
    {
        BlockCache cache(source, c.poolBlocks);
        HeldBytes held(begin, c.limit);
        SourceReader reader(source, begin, end, buffer, 4096, &cache, &held);
        bool unread = false;
        while (true) {
            const auto in = reader.Available();
            if (in.empty())
                break;
            read.append(reinterpret_cast<const char*>(in.data()), in.size());
            reader.Consume(in.size());
            if (c.unreadAt > 0 && !unread && read.size() >= c.unreadAt) {
                // More than the last read gave: the reader goes back to an earlier read's bytes.
                const std::size_t back = in.size() + 100;
                reader.Unread(back);
                read.resize(read.size() - back);
                unread = true;
            }
        }
        EXPECT_EQ(read, archive.substr(static_cast<std::size_t>(begin), c.size));
        EXPECT_EQ(held.Holds(c.size), c.held);
        if (c.held) {
            std::string kept;
            held.Pieces(c.size, [&](std::span<const std::uint8_t> piece) {
                EXPECT_LE(piece.size(), kBlock);
                kept.append(reinterpret_cast<const char*>(piece.data()), piece.size());
            });
            EXPECT_EQ(kept, read);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldBytesTest,
                         ::testing::Values(HeldCase{"withinOneBlock", 70000, 4, 16 * kBlock, 0, true},
                                           HeldCase{"severalBlocks", 3 * kBlock + 12345, 5, 16 * kBlock, 0, true},
                                           HeldCase{"exactlyTheBlocks", 2 * kBlock - 1000, 2, 16 * kBlock, 0, true},
                                           HeldCase{"goneBackAcrossARead", 2 * kBlock + 777, 3, 16 * kBlock,
                                                    kBlock + kBlock / 2, true},
                                           HeldCase{"cacheRunsDry", 3 * kBlock, 2, 16 * kBlock, 0, false},
                                           HeldCase{"noCache", 5000, 0, 16 * kBlock, 0, false},
                                           HeldCase{"pastTheLimit", 2 * kBlock, 4, kBlock + 10, 0, false}),
                         [](const ::testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

TEST(HeldBytesRepairTest, LargeEntriesAreCopiedWholeWhetherKeptOrReadAgain) {
    TempDir dir;
    ZipBuilder builder;
    const std::vector<RawEntry> entries = {
        MakeEntry("stored-blocks", RandomBytes(2 * kBlock + 999, 1), 0),
        MakeEntry("small", "between the large ones", 8),
        MakeEntry("deflated-unknown-size", RandomBytes(3 * kBlock + 5, 2) + std::string(200000, 'a'), 8,
                  Descriptor::Signed32),
        MakeEntry("stored-too-large-to-keep", RandomBytes(17 * kBlock, 3), 0),
        MakeEntry("last", "after them", 8),
    };
    std::string expected;
    for (const RawEntry& e : entries) {
        builder.Add(e);
        const auto crc = crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size()));
        expected += e.name + " " + std::to_string(e.data.size()) + " " + std::to_string(crc) + "\n";
    }
    WriteFile(dir / "large.zip", builder.Build(false));
    const RecoverySummary summary = Recover(dir / "large.zip", OutputForm::RepairedArchive, dir.Path());
    EXPECT_EQ(summary.verified, static_cast<int>(entries.size()));
    const CommandResult python =
        RunCommand(kPython +
                   " -c 'import sys,zipfile,zlib; z=zipfile.ZipFile(sys.argv[1])\n"
                   "for i in z.infolist(): d=z.read(i); print(i.filename, len(d), zlib.crc32(d))' " +
                   ShellQuote(summary.outputPath));
    EXPECT_EQ(python.output, expected);
    EXPECT_EQ(RunCommand("unzip -tq " + ShellQuote(summary.outputPath)).status, 0);
}

} // namespace
} // namespace zr::recover::test
