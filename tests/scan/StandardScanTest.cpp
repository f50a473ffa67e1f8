// The Standard scan's edges: chunk boundaries, jumps, the tail, descriptors, ZIP64, progress, stopping, errors.
#include "FailingSource.h"
#include "ScanRuns.h"
#include "ZipBytes.h"

#include "format/MemorySource.h"
#include "scan/ArchiveReader.h"
#include "scan/Zip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace zr::test {
namespace {

// One MiB. Most positions below sit just before, at or past whole multiples of it.
constexpr std::int64_t kMiB = 1048576;

// Runs the scan and its literal model and expects the same messages, offsets and result.
StandardRun Scan(const ZipBytes& zip, const StopHook& hook = {}, std::int64_t start = 0, std::int64_t end = 0) {
    // EXPECT rather than ASSERT lets a test go on checking the fast run even when the literal
    // model disagrees. Both runs get the same hook and range.
    StandardRun fast = RunStandard(zip.bytes, hook, start, end);
    EXPECT_EQ(CompareStandard(fast, RunReferenceStandard(zip.bytes, hook, start, end)), "");
    return fast;
}

// Only the name and the two sizes are set, so every other field keeps its HeaderFields default.
HeaderFields Named(const std::string& name, std::uint32_t compressed = 0, std::uint32_t uncompressed = 0) {
    HeaderFields h;
    h.name = name;
    h.compressedSize = compressed;
    h.uncompressedSize = uncompressed;
    return h;
}

// Names come in the order the entry messages were sent, narrowed so that non-ASCII shows as '?'.
std::vector<std::string> Names(const StandardRun& run) {
    std::vector<std::string> names;
    for (const ScanEntryInfo& e : run.Entries())
        names.push_back(Narrow(e.strFileName));
    return names;
}

TEST(StandardScan, EmptyFileFailsWithoutMessages) {
    // An empty file sends nothing at all, not even a final 1000.
    const StandardRun run = Scan(ZipBytes{});
    EXPECT_FALSE(run.result);
    EXPECT_TRUE(run.messages.empty());
}

TEST(StandardScan, NoHeaderSendsOnlyTheEnd) {
    ZipBytes zip;
    zip.Fill(25000, 'x');
    const StandardRun run = Scan(zip);
    EXPECT_FALSE(run.result);
    // The progress values are per mille of the 25000 bytes: 10000 gives 400, 20000 gives 800, and
    // the end gives 1000.
    EXPECT_EQ(run.Progress(), (std::vector<std::int64_t>{400, 800, 1000}));
}

// What the scan's entry point tells: found, none, stopped part way, and an archive that cannot be opened.
TEST(StandardScan, OutcomeTellsWhatTheScanCameTo) {
    ZipBytes two;
    two.Header(Named("a"));
    two.PadTo(30000);
    two.Header(Named("b"));
    ZipBytes junk;
    junk.Fill(25000, 'x');
    struct Case {
        const char* name;
        const ZipBytes* bytes;
        bool stopAtFirstEntry;
        ScanResult expected;
    } const cases[] = {
        {"found", &two, false, ScanResult::Found},
        {"nothing found", &junk, false, ScanResult::NothingFound},
        {"stopped after a header was found", &two, true, ScanResult::Stopped},
    };
    for (const Case& c : cases) {
        std::atomic<int> running{1};
        ScanRecorder recorder;
        // The hook clears running only in the stop case, and only on the first entry message.
        recorder.onMessage = [&](const ScanMessage& m) {
            if (c.stopAtFirstEntry && m.isEntry)
                running = 0;
        };
        MemorySource source(c.bytes->bytes);
        Zip zip(running);
        zip.m_hWndTarget = &recorder;
        const ScanOutcome outcome = zip.ScanArchive(source);
        EXPECT_EQ(outcome.result, c.expected) << c.name;
        EXPECT_EQ(outcome.problem, "") << c.name;
    }
    std::atomic<int> running{1};
    Zip zip(running);
    // A path that cannot be opened is Unreadable, and problem carries the system's error text.
    const ScanOutcome missing = zip.ScanArchive(std::string("/nonexistent/archive.zip"));
    EXPECT_EQ(missing.result, ScanResult::Unreadable);
    EXPECT_EQ(missing.problem, "cannot open: No such file or directory");
}

TEST(StandardScan, SmallFileProgressSeries) {
    ZipBytes zip;
    zip.Header(Named("a"));
    zip.PadTo(30000);
    // The values are positions per mille of 30000 bytes: 10000 gives 333 and 20000 gives 666, both
    // truncated.
    const StandardRun run = Scan(zip);
    EXPECT_TRUE(run.result);
    // Hit at 0 (position 4), then 10000 and 20000; the walk: 0, entry 0 of 1, the end.
    EXPECT_EQ(run.Progress(), (std::vector<std::int64_t>{0, 333, 666, 0, 0, 1000}));
    ASSERT_EQ(run.Entries().size(), 1u);
    EXPECT_EQ(Narrow(run.Entries()[0].strFileName), "a");
}

TEST(StandardScan, TwoEntriesWalkProgress) {
    ZipBytes zip;
    zip.Header(Named("one", 5, 5));
    zip.Fill(5, 'd');
    zip.Header(Named("two", 3, 3));
    zip.Fill(3, 'd');
    // "two" sits at 38: a 30-byte fixed header, 3 name bytes and 5 data bytes after "one" at 0.
    // The walk sends 500 after the first of two entries and 1000 at the end.
    const StandardRun run = Scan(zip);
    EXPECT_TRUE(run.result);
    ASSERT_GE(run.messages.size(), 6u);
    std::ostringstream walk;
    for (auto m = run.messages.end() - 6; m != run.messages.end(); ++m)
        walk << *m << "; ";
    EXPECT_EQ(walk.str(),
              "progress 0; progress 0; entry @0 'one' 5/5; progress 500; entry @38 'two' 3/3; progress 1000; ");
}

TEST(StandardScan, TailPassRecordsEverySignature) {
    ZipBytes zip;
    zip.Header(Named("outer", 40, 40));
    zip.Fill(10).Signature().Fill(26); // a signature inside the outer entry's data
    zip.Signature().Signature();       // two signatures 4 bytes apart
    zip.Fill(40);
    const StandardRun run = Scan(zip);
    // Offset 45 lies inside outer's data, which runs from 35 to 75, yet it is still recorded. The
    // signatures at 75 and 79 overlap no header skip.
    EXPECT_EQ(run.offsets, (std::vector<std::int64_t>{0, 45, 75, 79}));
}

TEST(StandardScan, NameLengthLimitInChunks) {
    // With a name length of 1024, the header at 100 spans 100+30+1024+500 = 1654, which hides 200.
    // With 1025, the header at 100 is not recorded at all, and the search goes on to find 200.
    for (const std::uint16_t nameLength : {1024, 1025}) {
        ZipBytes zip;
        zip.PadTo(100);
        HeaderFields h = Named("n", 500);
        h.nameLength = nameLength;
        zip.Header(h);
        zip.PadTo(200);
        zip.Header(Named("inside"));
        zip.PadTo(kMiB + kMiB / 2);
        const StandardRun run = Scan(zip);
        if (nameLength == 1024)
            EXPECT_EQ(run.offsets, (std::vector<std::int64_t>{100})) << "the entry data is skipped";
        else
            EXPECT_EQ(run.offsets, (std::vector<std::int64_t>{200})) << "only the fixed header is skipped";
    }
}

TEST(StandardScan, HitSkipsHeaderAndData) {
    ZipBytes zip;
    zip.PadTo(100);
    zip.Header(Named("", 500));
    zip.PadTo(600);
    zip.Signature(); // inside the data: skipped
    zip.PadTo(630);
    zip.Header(Named("next"));
    zip.PadTo(kMiB + 1000);
    // The header at 100 with an empty name and 500 data bytes ends at exactly 630. The signature
    // at 600 is passed over, and the next header is found at its first byte.
    const StandardRun run = Scan(zip);
    EXPECT_EQ(run.offsets, (std::vector<std::int64_t>{100, 630}));
}

TEST(StandardScan, EntryRunningPastTheChunkJumpsWholeChunks) {
    ZipBytes zip;
    zip.PadTo(1000);
    zip.Header(Named("big", 3000000));
    zip.PadTo(1500000);
    zip.Signature(); // inside the skipped data
    // This is 2 MiB + 20, which lies inside big's data, since big ends past 3,000,000.
    zip.PadTo(2 * kMiB - 30 + 50);
    zip.Header(Named("after"));
    zip.PadTo(4 * kMiB);
    const StandardRun run = Scan(zip);
    // The scan does not resume at the end of big's data. It lands on the 2 MiB boundary and
    // searches from there, so the header 20 bytes later is found, while the signature at 1,500,000
    // is passed over.
    EXPECT_EQ(run.offsets, (std::vector<std::int64_t>{1000, 2 * kMiB + 20}));
    const std::vector<std::int64_t> progress = run.Progress();
    EXPECT_NE(std::find(progress.begin(), progress.end(), 500), progress.end()) << "the jump lands on 2 MiB";
}

TEST(StandardScan, Zip64MarkerIsNotALength) {
    ZipBytes zip;
    zip.PadTo(100);
    HeaderFields h = Named("huge", 0xFFFFFFFF, 0xFFFFFFFF);
    h.versionNeeded = 45;
    h.extra = ZipBytes::Zip64Extra(7, 5);
    zip.Header(h);
    zip.Fill(5, 'z');
    const std::int64_t second = zip.Header(Named("second", 1, 1));
    zip.Fill(1, 'z');
    zip.PadTo(kMiB + 10);
    // Header version 45 with both sizes at 0xFFFFFFFF makes the scan take the sizes from the extra
    // record: compressed 5, uncompressed 7. The skip of 5 data bytes then lands on "second".
    const StandardRun run = Scan(zip);
    EXPECT_EQ(run.offsets, (std::vector<std::int64_t>{100, second}));
    EXPECT_EQ(run.Entries().at(0).nCompressedSize, 5);
    EXPECT_EQ(run.Entries().at(0).nUncompressedSize, 7);
}

TEST(StandardScan, JumpFarPastTheEndSendsProgressAbove1000) {
    ZipBytes zip;
    zip.Header(Named("x", 0xFFFFFFFE));
    zip.PadTo(kMiB + kMiB / 2);
    const StandardRun run = Scan(zip);
    // Only the header at 0 is recorded. The progress it sends is not held to 1000.
    EXPECT_TRUE(run.result);
    EXPECT_EQ(run.offsets, (std::vector<std::int64_t>{0}));
    // 4096 MiB of 1.5 MiB.
    EXPECT_EQ(run.Progress().front(), 2730666);
}

TEST(StandardScan, HeaderInTheLastChunkPositionsIsRecordedOnce) {
    ZipBytes zip;
    // 1048540 is 36 bytes short of 1 MiB.
    zip.PadTo(1048540);
    zip.Header(Named("edge"));
    zip.PadTo(2 * kMiB + 500);
    const StandardRun run = Scan(zip);
    EXPECT_EQ(run.offsets, (std::vector<std::int64_t>{1048540}));
    // One offset and one entry: a header near the end of the first MiB is counted once, not again
    // when the next MiB is searched.
    EXPECT_EQ(run.Entries().size(), 1u);
}

TEST(StandardScan, TailReachesTheEndOfAnExactMultipleOfTheChunk) {
    ZipBytes zip;
    // The file is exactly 2 MiB long. The 31-byte header "z" starts 40 bytes before the end, so
    // the tail must search up to the last bytes.
    zip.PadTo(2 * kMiB - 40);
    zip.Header(Named("z"));
    zip.PadTo(2 * kMiB);
    const StandardRun run = Scan(zip);
    EXPECT_EQ(run.offsets, (std::vector<std::int64_t>{2 * kMiB - 40}));
    EXPECT_EQ(Names(run), (std::vector<std::string>{"z"}));
}

TEST(StandardScan, HeaderCutByTheEndIsSkipped) {
    ZipBytes zip;
    zip.Header(Named("a"));
    zip.Fill(20);
    zip.Signature().Fill(6);
    // The signature at 51 has only 10 bytes after it, fewer than a fixed header. Its offset is
    // still recorded, but no entry is sent for it.
    const StandardRun run = Scan(zip);
    EXPECT_EQ(run.offsets.size(), 2u);
    EXPECT_EQ(Names(run), (std::vector<std::string>{"a"}));
}

TEST(StandardScan, NameReachingTheEndIsNotReported) {
    ZipBytes zip;
    zip.Header(Named("first"));
    HeaderFields last = Named("abcde");
    // "abcde" at 35 ends at 35+30+5 = 70, which is the file's length.
    zip.Header(last); // its name ends exactly at the end of the file
    const StandardRun run = Scan(zip);
    EXPECT_EQ(Names(run), (std::vector<std::string>{"first"}));
}

struct DescriptorCase {
    const char* label;
    std::uint16_t versionNeeded;
    std::uint16_t flags;
    std::uint32_t headerCompressed;
    std::uint32_t headerUncompressed;
    bool signature;
    std::int64_t expectedCompressed;
    std::int64_t expectedUncompressed;
};

class StandardDescriptor : public testing::TestWithParam<DescriptorCase> {};

// The descriptor after 1234 data bytes carries 1234/5678. The first entry's sizes show which
// source the scan chose. The last entry has no following descriptor, so it keeps its header size
// of 0.
TEST_P(StandardDescriptor, SizesOfTheFirstEntry) {
    const DescriptorCase& c = GetParam();
    ZipBytes zip;
    HeaderFields h = Named("streamed", c.headerCompressed, c.headerUncompressed);
    h.versionNeeded = c.versionNeeded;
    h.flags = c.flags;
    zip.Header(h);
    zip.Fill(1234, 'd');
    zip.Descriptor(1234, 5678, c.signature);
    zip.Header(Named("next"));
    zip.Fill(10);
    const StandardRun run = Scan(zip);
    ASSERT_EQ(run.Entries().size(), 2u);
    EXPECT_EQ(run.Entries()[0].nCompressedSize, c.expectedCompressed);
    EXPECT_EQ(run.Entries()[0].nUncompressedSize, c.expectedUncompressed);
    EXPECT_EQ(run.Entries()[1].nCompressedSize, 0) << "the last entry has no descriptor step";
}

// Only flag bit 0x0008 with zero header sizes takes the descriptor's sizes. The flag values 0x0800
// and 0x0006 lack that bit and keep 0/0. Nonzero header sizes are kept as written, and version 45
// does not stop the descriptor step when the header sizes are not 0xFFFFFFFF.
INSTANTIATE_TEST_SUITE_P(Cases, StandardDescriptor,
                         testing::Values(DescriptorCase{"bit3", 20, 0x0008, 0, 0, true, 1234, 5678},
                                         DescriptorCase{"bit3_no_signature", 20, 0x0008, 0, 0, false, 1234, 5678},
                                         DescriptorCase{"utf8_flag_only", 20, 0x0800, 0, 0, true, 0, 0},
                                         DescriptorCase{"low_flags", 20, 0x0006, 0, 0, true, 0, 0},
                                         DescriptorCase{"header_sizes_win", 20, 0x0008, 1234, 99, true, 1234, 99},
                                         DescriptorCase{"zip64_keeps_descriptor", 45, 0x0008, 0, 0, true, 1234, 5678}),
                         [](const testing::TestParamInfo<DescriptorCase>& info) {
                             return std::string(info.param.label);
                         });

TEST(StandardScan, DescriptorBeforeTheFileStartFails) {
    ZipBytes zip;
    HeaderFields h = Named("a");
    h.flags = 0x0008;
    h.method = 0x4B50; // with the time below, a signature at offset 8
    h.modTime = 0x0403;
    zip.Header(h);
    zip.Fill(30);
    // With flag bit 0x0008 set and a second header found at 8, the run fails: no entry message is
    // sent, and the final 1000 never comes.
    const StandardRun run = Scan(zip);
    EXPECT_FALSE(run.result);
    EXPECT_EQ(run.offsets, (std::vector<std::int64_t>{0, 8}));
    EXPECT_TRUE(run.Entries().empty());
    EXPECT_NE(run.Progress().back(), 1000) << "nothing is sent after the error";
}

struct Zip64Case {
    const char* label;
    std::uint16_t versionNeeded;
    std::vector<std::uint8_t> extra;
    // When set, it replaces the extra length written in the header, so the record can be cut
    // short.
    std::optional<std::uint16_t> extraLength;
    std::int64_t expectedCompressed;
    std::int64_t expectedUncompressed;
};

class StandardZip64 : public testing::TestWithParam<Zip64Case> {};

TEST_P(StandardZip64, Sizes) {
    const Zip64Case& c = GetParam();
    ZipBytes zip;
    // Both header sizes are markers, 0xFFFFFFFF and 0xFFFFFFFE, so any size the case leaves unread
    // stays at the marker.
    HeaderFields h = Named("big.bin", 0xFFFFFFFF, 0xFFFFFFFE);
    h.versionNeeded = c.versionNeeded;
    h.extra = c.extra;
    h.extraLength = c.extraLength;
    zip.Header(h);
    zip.Fill(64);
    const StandardRun run = Scan(zip);
    ASSERT_EQ(run.Entries().size(), 1u);
    EXPECT_EQ(run.Entries()[0].nCompressedSize, c.expectedCompressed);
    EXPECT_EQ(run.Entries()[0].nUncompressedSize, c.expectedUncompressed);
}

std::vector<std::uint8_t> Concat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The record's first value is the uncompressed size and its second the compressed size. Only
// version 45 reads it. A record placed after another record is not found. With 8 bytes of data, or
// an extra length of 14, only the first value is taken. With 4 bytes or a 3-byte extra, neither
// value is taken. An all-ones value reads as -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, StandardZip64,
    testing::Values(
        Zip64Case{"full_record", 45, ZipBytes::Zip64Extra(5000000000, 6000000000), {}, 6000000000, 5000000000},
        Zip64Case{"negative_as_signed", 45, ZipBytes::Zip64Extra(1, ~0ull), {}, -1, 1},
        Zip64Case{"version_46_is_plain", 46, ZipBytes::Zip64Extra(1, 2), {}, 0xFFFFFFFF, 0xFFFFFFFE},
        Zip64Case{"empty_extra", 45, {}, {}, 0xFFFFFFFF, 0xFFFFFFFE},
        Zip64Case{"second_record_not_found",
                  45,
                  Concat({0x55, 0x54, 5, 0, 1, 2, 3, 4, 5}, ZipBytes::Zip64Extra(1, 2)),
                  {},
                  0xFFFFFFFF,
                  0xFFFFFFFE},
        Zip64Case{"eight_bytes", 45, ZipBytes::Zip64Extra(77, 88, 8), {}, 0xFFFFFFFF, 77},
        Zip64Case{"four_bytes", 45, ZipBytes::Zip64Extra(77, 88, 4), {}, 0xFFFFFFFF, 0xFFFFFFFE},
        Zip64Case{"cut_by_extra_length", 45, ZipBytes::Zip64Extra(77, 88), 14, 0xFFFFFFFF, 77},
        Zip64Case{"three_byte_extra", 45, {1, 0, 16}, {}, 0xFFFFFFFF, 0xFFFFFFFE}),
    [](const testing::TestParamInfo<Zip64Case>& info) { return std::string(info.param.label); });

TEST(StandardScan, Zip64EntryWithUnreadableNameIsReportedNameless) {
    ZipBytes zip;
    zip.Header(Named("first"));
    HeaderFields h = Named("", 7, 9);
    h.versionNeeded = 45;
    h.nameLength = 5;
    // A name length of 5 runs past the file's end, which leaves only 2 bytes after this 30-byte
    // header. Version 45 still has the entry reported, with an empty name, and compressed size 7
    // comes straight from the header.
    zip.Header(h);
    zip.Fill(2);
    const StandardRun run = Scan(zip);
    EXPECT_EQ(Names(run), (std::vector<std::string>{"first", ""}));
    EXPECT_EQ(run.Entries()[1].nCompressedSize, 7);
}

TEST(StandardScan, NameIsWidenedAndEndsAtZero) {
    ZipBytes zip;
    HeaderFields h = Named(std::string("A\0B", 3));
    zip.Header(h);
    zip.Header(Named("\xC3\xA9"));
    zip.Fill(4);
    const StandardRun run = Scan(zip);
    ASSERT_EQ(run.Entries().size(), 2u);
    EXPECT_EQ(run.Entries()[0].strFileName, u"A");
    // The name stops at its first zero byte. Other bytes are widened one by one with no UTF-8
    // decoding, so C3 A9 gives two units.
    EXPECT_EQ(run.Entries()[1].strFileName, std::u16string({0xC3, 0xA9}));
}

TEST(StandardScan, EntryCarriesItsHeaderOffset) {
    ZipBytes zip;
    zip.Fill(7);
    HeaderFields h = Named("f", 3, 4);
    h.extra = {9, 9};
    zip.Header(h);
    zip.Fill(10);
    const StandardRun run = Scan(zip);
    ASSERT_EQ(run.Entries().size(), 1u);
    // The offset is where the header starts, 7, whatever extra bytes follow the header.
    EXPECT_EQ(run.Entries()[0].nHeaderOffset, 7);
}

TEST(StandardScan, StopAtTheFirstEntryEndsTheWalk) {
    ZipBytes zip;
    zip.Header(Named("one"));
    zip.Header(Named("two"));
    zip.Fill(10);
    const StandardRun run = Scan(zip, [](const ScanMessage& m, std::atomic<int>& running) {
        if (m.isEntry)
            running = 0;
    });
    // Clearing running at "one" stops the walk before "two", yet the run still counts as found and
    // still ends with 1000.
    EXPECT_TRUE(run.result);
    EXPECT_EQ(Names(run), (std::vector<std::string>{"one"}));
    EXPECT_EQ(run.Progress().back(), 1000);
}

TEST(StandardScan, StopDuringTheSearch) {
    ZipBytes zip;
    zip.PadTo(25000);
    zip.Header(Named("late"));
    zip.PadTo(3 * kMiB);
    // Stop at the first progress message: no header was found yet.
    StandardRun run = Scan(zip, [](const ScanMessage&, std::atomic<int>& running) { running = 0; });
    EXPECT_FALSE(run.result);
    // On this 3 MiB file, 10000 bytes is 3 per mille. Stopping there leaves no header found, and
    // only 1000 follows.
    EXPECT_EQ(run.Progress(), (std::vector<std::int64_t>{3, 1000}));
    // Stop at the hit: the walk sends 0 and the end.
    run = Scan(zip, [](const ScanMessage& m, std::atomic<int>& running) {
        if (m.progress == 7)
            running = 0;
    });
    EXPECT_TRUE(run.result);
    EXPECT_TRUE(run.Entries().empty());
    // The hit at 25000 sends 7. Stopping on it means no entry is sent, and the walk sends only 0
    // and 1000.
    EXPECT_EQ(run.Progress(), (std::vector<std::int64_t>{3, 6, 7, 0, 1000}));
}

TEST(StandardScan, StopInTheTail) {
    ZipBytes zip;
    zip.Header(Named("a"));
    zip.PadTo(25000);
    zip.Header(Named("b"));
    zip.PadTo(40000);
    const StandardRun run = Scan(zip, [](const ScanMessage& m, std::atomic<int>& running) {
        if (!m.isEntry && m.progress == 250)
            running = 0;
    });
    // 250 is 10000 of 40000 bytes. Stopping there leaves b at 25000 unrecorded.
    EXPECT_TRUE(run.result);
    EXPECT_EQ(run.offsets, (std::vector<std::int64_t>{0}));
}

TEST(StandardScan, RangeLimitsTheSearch) {
    ZipBytes zip;
    zip.Header(Named("a"));
    zip.PadTo(5000);
    zip.Header(Named("b"));
    zip.PadTo(kMiB + 7000);
    zip.Header(Named("c"));
    zip.PadTo(3 * kMiB);
    // Start 100 skips the header at 0. End 6000 takes 5000 but not kMiB+7000. A start of 4 MiB is
    // past the 3 MiB end and finds nothing.
    EXPECT_EQ(Scan(zip, {}, 100, 0).offsets, (std::vector<std::int64_t>{5000, kMiB + 7000}));
    EXPECT_EQ(Scan(zip, {}, 0, 6000).offsets, (std::vector<std::int64_t>{0, 5000}));
    EXPECT_EQ(Scan(zip, {}, 4 * kMiB, 0).offsets, (std::vector<std::int64_t>{})) << "a start past the end";
}

TEST(StandardScan, ReadErrorIsToldAndKeepsWhatWasSent) {
    ZipBytes zip;
    zip.Header(Named("a"));
    zip.PadTo(3 * kMiB);
    // The source serves the 3 MiB of bytes and is given 2 MiB. The outcome's problem text comes
    // from the error that FailingSource raises.
    FailingSource source(zip.bytes, 2 * kMiB);
    std::atomic<int> running{1};
    ScanRecorder recorder;
    Zip scanner(running);
    scanner.m_hWndTarget = &recorder;
    const ScanOutcome outcome = scanner.ScanArchive(source);
    EXPECT_EQ(outcome.result, ScanResult::Unreadable);
    EXPECT_EQ(outcome.problem, "injected");
    EXPECT_FALSE(recorder.messages.empty());
    // Messages sent before the error are kept, but the final 1000 is not sent.
    EXPECT_NE(recorder.Progress().back(), 1000);
}

} // namespace
} // namespace zr::test
