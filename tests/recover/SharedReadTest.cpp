// The archive read once: the header search finds every signature whether it lies inside a block or across two,
// with or without shared blocks and around bad sectors; the search and an entry's reader share the blocks, so each
// byte is read from the source once; the shared blocks are read by one thread while others wait, a failed block is
// not tried again, and blocks let go leave their memory to new ones.
#include "format/MemorySource.h"
#include "recover/io/BlockCache.h"
#include "recover/io/SourceReader.h"
#include "recover/walk/LocalHeaderSearch.h"

#include <atomic>
#include <gtest/gtest.h>
#include <random>
#include <thread>

namespace zr::recover::test {
namespace {

constexpr auto kBlock = static_cast<std::int64_t>(BlockCache::kBlockSize);

// Counts what is read from the memory underneath.
class CountingSource : public ByteSource {
public:
    explicit CountingSource(const std::vector<std::uint8_t>& bytes) : m_memory(bytes) {}
    MemorySource& Memory() { return m_memory; }
    std::int64_t Size() const override { return m_memory.Size(); }
    std::size_t ReadAt(std::int64_t offset, void* buffer, std::size_t count) override {
        ++reads;
        const std::size_t got = m_memory.ReadAt(offset, buffer, count);
        bytes += got;
        return got;
    }
    std::atomic<int> reads{0};
    std::atomic<std::int64_t> bytes{0};

private:
    MemorySource m_memory;
};

// Random bytes without a 'P', with a local header signature at each offset.
std::vector<std::uint8_t> ArchiveWith(std::int64_t size, const std::vector<std::int64_t>& signatures) {
    std::mt19937 random(5);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    for (std::uint8_t& b : bytes)
        b = static_cast<std::uint8_t>(random() % 0x50);
    for (const std::int64_t at : signatures)
        for (std::size_t i = 0; i < 4; ++i)
            bytes[static_cast<std::size_t>(at) + i] = std::array<std::uint8_t, 4>{0x50, 0x4B, 0x03, 0x04}[i];
    return bytes;
}

std::vector<std::int64_t> FindAll(LocalHeaderSearch& search) {
    std::vector<std::int64_t> found;
    while (const std::optional<std::int64_t> offset = search.Next())
        found.push_back(*offset);
    return found;
}

struct SearchCase {
    const char* name;
    int cacheBlocks;       // -1: no shared blocks
    std::int64_t from, to; // the stretch searched; to < 0: to the end
    std::int64_t failFrom; // reads that touch [failFrom, failFrom + 100) fail; -1: none
};

class SearchTest : public ::testing::TestWithParam<SearchCase> {};

TEST_P(SearchTest, FindsEverySignatureInsideAndAcrossPieces) {
    const SearchCase& c = GetParam();
    const std::int64_t size = 4 * kBlock + 777;
    // At both ends, in the middle of a block, ending or beginning where a block does, and crossing a block's end by
    // 1, 2 and 3 bytes.
    const std::vector<std::int64_t> planted = {
        0, 1000, kBlock - 4, kBlock, 2 * kBlock - 3, 2 * kBlock + 5000, 3 * kBlock - 2, 4 * kBlock - 1, size - 4};
    std::vector<std::uint8_t> bytes = ArchiveWith(size, planted);
    MemorySource source(bytes);
    if (c.failFrom >= 0)
        source.FailReadsIn(c.failFrom, c.failFrom + 100);
    const std::int64_t to = c.to < 0 ? size : c.to;
    std::vector<std::int64_t> expected;
    for (const std::int64_t at : planted) {
        // A failed sector reads as zeros: a signature with a byte in it is lost, and only that one.
        const bool lost =
            c.failFrom >= 0 && at + 4 > c.failFrom / 512 * 512 && at < (c.failFrom + 100 + 511) / 512 * 512;
        if (at >= c.from && at < to && !lost)
            expected.push_back(at);
    }
    std::atomic<int> running{1};
    ProgressMeter meter(running, nullptr, size);
    std::optional<BlockCache> cache;
    if (c.cacheBlocks >= 0)
        cache.emplace(source, static_cast<std::size_t>(c.cacheBlocks));
    LocalHeaderSearch search(source, meter, c.from, to, cache ? &*cache : nullptr);
    EXPECT_EQ(FindAll(search), expected);
    if (c.failFrom >= 0) {
        ASSERT_EQ(search.Unreadable().size(), 1u);
        EXPECT_EQ(search.Unreadable()[0].first, c.failFrom / 512 * 512);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SearchTest,
                         ::testing::Values(SearchCase{"ownBuffer", -1, 0, -1, -1},
                                           SearchCase{"sharedBlocks", 8, 0, -1, -1},
                                           SearchCase{"sharedBlocksRunDry", 1, 0, -1, -1},
                                           SearchCase{"stretchFromInsideABlock", 8, kBlock - 4, 2 * kBlock - 2, -1},
                                           SearchCase{"stretchOwnBuffer", -1, kBlock - 4, 2 * kBlock - 2, -1},
                                           SearchCase{"badSectorAcrossASeam", 8, 0, -1, 2 * kBlock - 50},
                                           SearchCase{"badSectorOwnBuffer", -1, 0, -1, 2 * kBlock - 50},
                                           SearchCase{"badSectorOnASignature", 8, 0, -1, 1002}),
                         [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

TEST(SharedReadTest, SearchAndEntryReaderReadEachByteOnce) {
    const std::int64_t size = 4 * kBlock + 99;
    const std::vector<std::uint8_t> bytes = ArchiveWith(size, {10, 3 * kBlock + 1});
    CountingSource source(bytes);
    std::atomic<int> running{1};
    ProgressMeter meter(running, nullptr, size);
    BlockCache cache(source, 16);
    LocalHeaderSearch search(source, meter, &cache);
    // An entry's data read ahead of the search, as a decoding thread may, and then the search over all of it.
    std::vector<std::uint8_t> buffer(64 * 1024);
    SourceReader reader(source, 40, 3 * kBlock + 1, buffer, 3 * kBlock, &cache);
    std::int64_t delivered = 0;
    for (auto in = reader.Available(); !in.empty(); in = reader.Available()) {
        EXPECT_EQ(in[0], bytes[static_cast<std::size_t>(reader.Position())]);
        delivered += static_cast<std::int64_t>(in.size());
        reader.Consume(in.size());
    }
    EXPECT_EQ(delivered, 3 * kBlock + 1 - 40);
    EXPECT_EQ(FindAll(search), (std::vector<std::int64_t>{10, 3 * kBlock + 1}));
    EXPECT_EQ(source.bytes.load(), size);
    EXPECT_EQ(source.reads.load(), 5);
}

TEST(SharedReadTest, BlocksAreReadOnceByManyThreads) {
    const std::int64_t size = 6 * kBlock + 12345;
    const std::vector<std::uint8_t> bytes = ArchiveWith(size, {});
    CountingSource source(bytes);
    BlockCache cache(source, 8);
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (unsigned t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            std::mt19937 random(t);
            for (int i = 0; i < 200; ++i) {
                const auto offset = static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(size));
                const BlockCache::Ref block = cache.Get(offset);
                const auto within = static_cast<std::size_t>(offset - block->start);
                if (block->bytes[within] != bytes[static_cast<std::size_t>(offset)])
                    ++wrong;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(source.reads.load(), 7);
}

TEST(SharedReadTest, FailedBlockIsNotTriedAgainAndForgottenBlocksFreeTheirMemory) {
    const std::vector<std::uint8_t> bytes = ArchiveWith(4 * kBlock, {});
    CountingSource source(bytes);
    source.Memory().FailReadsIn(kBlock + 10, kBlock + 20);
    BlockCache cache(source, 2);
    EXPECT_EQ(cache.Get(kBlock + 5), nullptr);
    EXPECT_EQ(cache.Get(kBlock + 500000), nullptr);
    EXPECT_EQ(source.reads.load(), 1);
    EXPECT_NE(cache.Get(0), nullptr);
    const BlockCache::Ref held = cache.Get(2 * kBlock);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(cache.Get(3 * kBlock), nullptr); // both blocks are kept
    cache.Forget(3 * kBlock);
    EXPECT_NE(cache.Get(3 * kBlock), nullptr); // block 0 was let go; block 2 is still held by its reader
    EXPECT_EQ(held->bytes.size(), static_cast<std::size_t>(kBlock));
    EXPECT_EQ(held->bytes[7], bytes[static_cast<std::size_t>(2 * kBlock + 7)]);
    EXPECT_EQ(cache.Get(4 * kBlock), nullptr); // past the end
}

} // namespace
} // namespace zr::recover::test
