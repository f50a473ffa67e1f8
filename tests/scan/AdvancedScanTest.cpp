// The Advanced scan's edges: window offsets, the descriptor search, skips, names, ZIP64, cut-off headers, errors.
#include "FailingSource.h"
#include "ScanRuns.h"
#include "ZipBytes.h"

#include "format/MemorySource.h"
#include "scan/AdvancedScan.h"
#include "scan/ArchiveReader.h"
#include "scan/RecoveredEntries.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace zr::test {
namespace {

// SetUp sets the time zone to UTC, so the date text the scan builds from header fields does not
// change with the host's zone.
class AdvancedScanTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
    }

    // Runs the scan and its literal model and expects the same records and result.
    static AdvancedRun Scan(const ZipBytes& zip) {
        // An empty string from CompareAdvanced means the scan and its literal model agree on every
        // record and on the result; the fast run is what each test then checks.
        AdvancedRun fast = RunAdvanced(zip.bytes);
        EXPECT_EQ(CompareAdvanced(fast, RunReferenceAdvanced(zip.bytes)), "");
        return fast;
    }
};

// Method 0 is stored and 8 is deflated; every other header field keeps the default from
// HeaderFields.
HeaderFields Entry(const std::string& name, std::uint32_t compressed, std::uint32_t uncompressed,
                   std::uint16_t method = 0) {
    HeaderFields h;
    h.name = name;
    h.compressedSize = compressed;
    h.uncompressedSize = uncompressed;
    h.method = method;
    return h;
}

// The bytes of a header without its first three signature bytes, for a header whose signature begins in the
// bytes in front of it.
std::vector<std::uint8_t> HeaderTail(const HeaderFields& h) {
    // The header is built alone and its first three bytes dropped, so the caller can put "PK\x03"
    // somewhere else, such as at the end of a name or of data.
    ZipBytes inner;
    inner.Header(h);
    return {inner.bytes.begin() + 3, inner.bytes.end()};
}

// The names come back in the order the scan recorded them.
std::vector<std::string> Names(const AdvancedRun& run) {
    std::vector<std::string> names;
    for (const RecoveredEntry& e : run.entries)
        names.push_back(Text(e.szFileName));
    return names;
}

class AdvancedWindowOffset : public AdvancedScanTest, public testing::WithParamInterface<int> {};

// The header is one name byte long, so its data starts 30 + 1 bytes after the header; with 4 bytes
// of padding, for example, that is 4 and 35.
TEST_P(AdvancedWindowOffset, FindsAHeaderAtEveryOffset) {
    ZipBytes zip;
    zip.Fill(static_cast<std::size_t>(GetParam()), 'x');
    zip.Header(Entry("f", 2, 2));
    zip.Fill(2, 'd').Fill(10);
    const AdvancedRun run = Scan(zip);
    EXPECT_TRUE(run.result);
    ASSERT_EQ(run.entries.size(), 1u);
    EXPECT_EQ(run.entries[0].nHeaderOffset, GetParam());
    EXPECT_EQ(run.entries[0].nDataOffset, GetParam() + 31);
}

INSTANTIATE_TEST_SUITE_P(Offsets, AdvancedWindowOffset, testing::Values(0, 1, 2, 3, 4, 5, 6));

// Files of 0 to 3 bytes are too short to hold a four-byte signature, so the scan succeeds and
// finds nothing.
TEST_F(AdvancedScanTest, TinyFilesHoldNoWindow) {
    for (std::size_t size = 0; size < 4; ++size) {
        ZipBytes zip;
        zip.Raw(std::string("PK\x03", size));
        const AdvancedRun run = Scan(zip);
        EXPECT_TRUE(run.result);
        EXPECT_TRUE(run.entries.empty());
    }
}

// The empty header's name "d/PK\x03" starts at byte 30, so its signature bytes start at byte 32,
// and the inner header's tail completes a header there once the empty entry is passed over.
TEST_F(AdvancedScanTest, EmptyEntryIsNotRecordedAndTheNextWindowIsInItsName) {
    ZipBytes zip;
    zip.Header(Entry(std::string("d/PK\x03", 5), 0, 0));
    const std::vector<std::uint8_t> tail = HeaderTail(Entry("inner", 3, 3));
    zip.bytes.insert(zip.bytes.end(), tail.begin(), tail.end());
    zip.Raw("abc").Fill(8);
    const AdvancedRun run = Scan(zip);
    ASSERT_EQ(run.entries.size(), 1u);
    EXPECT_EQ(Text(run.entries[0].szFileName), "inner");
    EXPECT_EQ(run.entries[0].nHeaderOffset, 32);
}

// Flag 0x0008 makes the scan take the sizes from the descriptor after the data, not from the
// header's zeros; the data starts after 30 header bytes, an 8-byte name and a 4-byte extra field,
// at 42.
TEST_F(AdvancedScanTest, DescriptorGivesTheSizes) {
    ZipBytes zip;
    HeaderFields h = Entry("deflated", 0, 0, 8);
    h.flags = 0x0008;
    h.extra = {1, 2, 3, 4};
    zip.Header(h);
    zip.Fill(20, 'q').Descriptor(1234, 5678);
    const AdvancedRun run = Scan(zip);
    ASSERT_EQ(run.entries.size(), 1u);
    EXPECT_EQ(run.entries[0].nCompressedSize, 1234u);
    EXPECT_EQ(run.entries[0].nUncompressedSize, 5678u);
    EXPECT_EQ(run.entries[0].nDataOffset, 30 + 8 + 4);
}

// The deflated entry with zero sizes waits for a descriptor, but the next header comes first, so
// the entry is dropped while the stored entry after it is kept.
TEST_F(AdvancedScanTest, NextHeaderBeforeAnyDescriptorLeavesTheEntryOut) {
    ZipBytes zip;
    zip.Header(Entry("lost", 0, 0, 8));
    zip.Fill(20, 'q');
    zip.Header(Entry("kept", 1, 1));
    zip.Fill(1, 'k').Descriptor(10, 20);
    const AdvancedRun run = Scan(zip);
    EXPECT_EQ(Names(run), (std::vector<std::string>{"kept"}));
}

// The descriptor flag is honoured for a stored entry as well, and its size 5 comes from the
// descriptor.
TEST_F(AdvancedScanTest, StoredEntryWithDescriptorFlagIsRecorded) {
    ZipBytes zip;
    HeaderFields h = Entry("stored", 0, 0, 0);
    h.flags = 0x0008;
    zip.Header(h);
    zip.Fill(5, 's').Descriptor(5, 5);
    const AdvancedRun run = Scan(zip);
    ASSERT_EQ(run.entries.size(), 1u);
    EXPECT_EQ(run.entries[0].nCompressedSize, 5u);
}

TEST_F(AdvancedScanTest, DescriptorSearchStartsThreeBytesBeforeTheNameEnds) {
    // The name's last bytes and the first byte after it form the descriptor signature.
    ZipBytes zip;
    // The name "n" "PK\x07" ends with three signature bytes, and the 0x08 after it completes
    // "PK\x07\x08"; the CRC 0 and the sizes 77 and 88 follow.
    zip.Header(Entry(std::string("n\x50\x4B\x07", 4), 0, 0, 8));
    zip.Raw("\x08").U32(0).U32(77).U32(88).Fill(100, 'z');
    const AdvancedRun run = Scan(zip);
    ASSERT_EQ(run.entries.size(), 1u);
    EXPECT_EQ(run.entries[0].nCompressedSize, 77u);
    EXPECT_EQ(run.entries[0].nUncompressedSize, 88u);
}

TEST_F(AdvancedScanTest, DescriptorCutByTheEndOfTheFile) {
    ZipBytes zip;
    zip.Header(Entry("cut", 0, 0, 8));
    // After the signature and the CRC, only two bytes of the compressed size remain: they read as
    // 0x1234 with the missing bytes taken as zero, and the uncompressed size, wholly absent, reads
    // as 0.
    zip.Fill(3, 'q').Raw("PK\x07\x08").U32(0).Raw("\x34\x12");
    const AdvancedRun run = Scan(zip);
    ASSERT_EQ(run.entries.size(), 1u);
    EXPECT_EQ(run.entries[0].nCompressedSize, 0x1234u);
    EXPECT_EQ(run.entries[0].nUncompressedSize, 0u);
}

TEST_F(AdvancedScanTest, SlashesBecomeBackslashes) {
    ZipBytes zip;
    zip.Header(Entry("a/b/c.txt", 1, 1));
    zip.Fill(4);
    EXPECT_EQ(Names(Scan(zip)), (std::vector<std::string>{"a\\b\\c.txt"}));
}

// The name is cut to 1023 units, but the data offset still counts all 1500 name bytes: 30 + 1500.
TEST_F(AdvancedScanTest, LongNameIsCutTo1023Units) {
    ZipBytes zip;
    zip.Header(Entry(std::string(1500, 'n'), 1, 1));
    zip.Fill(4);
    const AdvancedRun run = Scan(zip);
    ASSERT_EQ(run.entries.size(), 1u);
    EXPECT_EQ(Text(run.entries[0].szFileName), std::string(1023, 'n'));
    EXPECT_EQ(run.entries[0].nDataOffset, 30 + 1500);
}

// The first entry's 10 data bytes start at byte 35; a signature that starts at data byte 6 or
// earlier is skipped along with the data, while one that starts at data byte 7 still opens a
// window.
TEST_F(AdvancedScanTest, SearchGoesOnThreeBytesBeforeTheEndOfTheData) {
    for (const bool inside : {true, false}) {
        ZipBytes zip;
        zip.Header(Entry("first", 10, 10));
        const HeaderFields second = Entry("second", 1, 1);
        if (inside) {
            zip.Fill(6, 'd'); // the next signature begins 4 bytes before the data's end: never a window
            zip.Header(second);
        } else {
            zip.Fill(7, 'd').Raw("PK\x03"); // ... 3 bytes before: the first window after the data
            const std::vector<std::uint8_t> tail = HeaderTail(second);
            zip.bytes.insert(zip.bytes.end(), tail.begin(), tail.end());
        }
        zip.Fill(1, 'x').Fill(8);
        const AdvancedRun run = Scan(zip);
        EXPECT_EQ(run.entries.size(), inside ? 1u : 2u);
    }
}

// A day of 0 yields empty text rather than a date; the expected text is formatted in UTC and ends
// with a space.
TEST_F(AdvancedScanTest, DateText) {
    ZipBytes zip;
    HeaderFields h = Entry("dated", 1, 1);
    h.modDate = 0x554C;
    h.modTime = 0x73C4;
    zip.Header(h);
    h.modDate = 0x0020; // day 0
    zip.Fill(1).Header(h);
    zip.Fill(5);
    const AdvancedRun run = Scan(zip);
    ASSERT_EQ(run.entries.size(), 2u);
    EXPECT_EQ(Text(run.entries[0].szDateTime), "Wednesday, October 12, 2022 02:30:08 PM ");
    EXPECT_EQ(Text(run.entries[1].szDateTime), "");
}

TEST_F(AdvancedScanTest, HeaderCutByTheEndEndsTheSearch) {
    // The cut keeps 4 bytes (the signature only), 20 or 29 bytes (part of the fixed fields), or 33
    // bytes (the fixed fields and part of the name); each ends the search without a record and
    // without failing.
    for (const std::size_t keep : {4, 20, 29, 30 + 3}) {
        ZipBytes zip;
        zip.Header(Entry("whole", 1, 1));
        zip.Fill(1, 'w');
        ZipBytes cut;
        cut.Header(Entry("cutname", 5, 5));
        zip.bytes.insert(zip.bytes.end(), cut.bytes.begin(), cut.bytes.begin() + static_cast<std::ptrdiff_t>(keep));
        const AdvancedRun run = Scan(zip);
        EXPECT_TRUE(run.result);
        EXPECT_EQ(Names(run), (std::vector<std::string>{"whole"})) << keep;
    }
}

TEST_F(AdvancedScanTest, NameEndingAtTheEndOfTheFileIsRecorded) {
    ZipBytes zip;
    zip.Header(Entry("last", 9, 9));
    const AdvancedRun run = Scan(zip);
    ASSERT_EQ(run.entries.size(), 1u);
    // The data offset is 30 + 4 = 34, the file's size, although the header claims 9 bytes of data.
    EXPECT_EQ(run.entries[0].nDataOffset, zip.Size());
}

struct Zip64Case {
    const char* label;
    std::uint32_t headerCompressed;
    std::uint32_t headerUncompressed;
    std::vector<std::uint8_t> extra;
    std::uint32_t expectedCompressed;
    std::uint32_t expectedUncompressed;
    // Found only when the scan skips no data, or a size it skips still ends before the next
    // header.
    bool nextHeaderFound; // the next header lies right after the extra area, inside any real data size
};

class AdvancedZip64 : public AdvancedScanTest, public testing::WithParamInterface<Zip64Case> {};

TEST_P(AdvancedZip64, SizesAndSkip) {
    const Zip64Case& c = GetParam();
    ZipBytes zip;
    HeaderFields h = Entry("big", c.headerCompressed, c.headerUncompressed);
    // 45 is the version a ZIP64 entry needs.
    h.versionNeeded = 45;
    h.extra = c.extra;
    zip.Header(h);
    // The next header starts right after the extra field, so skipping any real compressed size
    // jumps past its signature.
    zip.Header(Entry("next", 1, 1));
    zip.Fill(1, 'x').Fill(40);
    const AdvancedRun run = Scan(zip);
    ASSERT_GE(run.entries.size(), 1u);
    EXPECT_EQ(run.entries[0].nCompressedSize, c.expectedCompressed);
    EXPECT_EQ(run.entries[0].nUncompressedSize, c.expectedUncompressed);
    EXPECT_EQ(run.entries.size(), c.nextHeaderFound ? 2u : 1u);
}

// This all-ones size says the real value lies in the ZIP64 extra record.
constexpr std::uint32_t kMarker = 0xFFFFFFFF;

// Each case names the sizes found and whether the next header is reached; a record value over 32
// bits leaves the marker, as with 5000000000 and 6000000000, and a header size that is not the
// marker wins over the record.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdvancedZip64,
    testing::Values(Zip64Case{"full_record_skips_its_size", kMarker, kMarker, ZipBytes::Zip64Extra(5000000000, 20), 20,
                              kMarker, false},
                    Zip64Case{"zero_size_skips_nothing", kMarker, kMarker, ZipBytes::Zip64Extra(7, 0), 0, 7, true},
                    Zip64Case{"huge_size_ends_the_search", kMarker, kMarker, ZipBytes::Zip64Extra(1, 6000000000),
                              kMarker, 1, false},
                    Zip64Case{"eight_bytes", kMarker, kMarker, ZipBytes::Zip64Extra(77, 88, 8), kMarker, 77, true},
                    Zip64Case{"no_record", kMarker, kMarker, {}, kMarker, kMarker, true},
                    Zip64Case{"other_record", kMarker, kMarker, {0x55, 0x54, 1, 0, 9}, kMarker, kMarker, true},
                    // Only the uncompressed size is the marker: the header's compressed size is real and is skipped.
                    Zip64Case{"header_size_skipped", 50, kMarker, ZipBytes::Zip64Extra(9, 0, 8), 50, 9, false},
                    Zip64Case{"header_size_kept_over_the_record", 0, kMarker, ZipBytes::Zip64Extra(9, 40), 0, 9, true},
                    Zip64Case{"header_size_without_a_record", 50, kMarker, {}, 50, kMarker, false},
                    // Only the compressed size is the marker: without its value in the record it is unknown.
                    Zip64Case{"compressed_marker_without_its_value", kMarker, 12, ZipBytes::Zip64Extra(9, 0, 8),
                              kMarker, 9, true}),
    [](const testing::TestParamInfo<Zip64Case>& info) { return std::string(info.param.label); });

// A ZIP64 record cut by the end of the file gives only the sizes whose 8 bytes are in the file.
TEST_F(AdvancedScanTest, Zip64RecordCutByTheEnd) {
    struct Cut {
        // The record is 4 bytes of id and length, 8 bytes of uncompressed size, then 8 bytes of
        // compressed size.
        std::size_t recordBytes; // of the 20 the record has
        std::uint32_t compressed;
        std::uint32_t uncompressed;
    };
    // Twelve bytes complete the uncompressed size (4 + 8), and only all 20 complete the compressed
    // size too; 3 and 11 bytes complete neither.
    for (const Cut& c : {Cut{3, kMarker, kMarker}, Cut{11, kMarker, kMarker}, Cut{12, kMarker, 0x1234},
                         Cut{19, kMarker, 0x1234}, Cut{20, 0x4321, 0x1234}}) {
        ZipBytes zip;
        HeaderFields h = Entry("cut", kMarker, kMarker);
        h.extra = ZipBytes::Zip64Extra(0x1234, 0x4321);
        zip.Header(h);
        // The whole record sits at the end of the file, so cutting the file keeps recordBytes of
        // its 20 bytes.
        zip.bytes.resize(zip.bytes.size() - 20 + c.recordBytes);
        const AdvancedRun run = Scan(zip);
        ASSERT_EQ(run.entries.size(), 1u) << c.recordBytes;
        EXPECT_EQ(run.entries[0].nUncompressedSize, c.uncompressed) << c.recordBytes;
        EXPECT_EQ(run.entries[0].nCompressedSize, c.compressed) << c.recordBytes;
    }
}

TEST_F(AdvancedScanTest, Zip64EntryWithZeroSizesIsNotRecorded) {
    ZipBytes zip;
    HeaderFields h = Entry("empty", 0xFFFFFFFF, 0xFFFFFFFF);
    // Zero sizes taken from the record leave the entry out, like a plain empty entry.
    h.extra = ZipBytes::Zip64Extra(0, 0);
    zip.Header(h);
    zip.Fill(8);
    EXPECT_TRUE(Scan(zip).entries.empty());
}

TEST_F(AdvancedScanTest, RecordCarriesItsHeaderAndDataOffsets) {
    ZipBytes zip;
    zip.Fill(3, 'j');
    HeaderFields h = Entry("f", 2, 3, 8);
    h.extra = {7, 7, 7};
    zip.Header(h);
    zip.Fill(10);
    const AdvancedRun run = Scan(zip);
    ASSERT_EQ(run.entries.size(), 1u);
    const RecoveredEntry& e = run.entries[0];
    EXPECT_EQ(e.nHeaderOffset, 3);
    // The data starts after 3 bytes of padding, 30 header bytes, a 1-byte name and 3 extra bytes:
    // at 37.
    EXPECT_EQ(e.nDataOffset, 3 + 30 + 1 + 3);
}

TEST_F(AdvancedScanTest, EachScanStartsFromAnEmptyList) {
    ZipBytes one;
    one.Header(Entry("a", 1, 1));
    one.Fill(1).Header(Entry("b", 1, 1));
    one.Fill(5);
    MemorySource source(one.bytes);
    RecoveredEntries list;
    ASSERT_EQ(ScanArchiveAdvanced(source, list).result, ScanResult::Found);
    EXPECT_EQ(list.Size(), 2u);
    ZipBytes two;
    two.Header(Entry("c", 1, 1));
    two.Fill(5);
    MemorySource other(two.bytes);
    ASSERT_EQ(ScanArchiveAdvanced(other, list).result, ScanResult::Found);
    ASSERT_EQ(list.Size(), 1u);
    EXPECT_EQ(Text(list.At(0).szFileName), "c");
    // An archive that cannot be opened is reported with the system's error text and leaves the
    // list as it was, but a scan that opens and finds nothing empties the list.
    const ScanOutcome missing = ScanArchiveAdvanced(std::string("/nonexistent/archive.zip"), list);
    EXPECT_EQ(missing.result, ScanResult::Unreadable);
    EXPECT_EQ(missing.problem, "cannot open: No such file or directory");
    EXPECT_EQ(list.Size(), 1u) << "a failed open leaves the list alone";
    ZipBytes junk;
    junk.Fill(100, 'j');
    MemorySource none(junk.bytes);
    EXPECT_EQ(ScanArchiveAdvanced(none, list).result, ScanResult::NothingFound);
    EXPECT_EQ(list.Size(), 0u);
}

TEST_F(AdvancedScanTest, ReadErrorIsToldAndKeepsTheRecordsFound) {
    ZipBytes zip;
    zip.Header(Entry("a", 1, 1));
    zip.Fill(1, 'x');
    // The file is over 5 MiB, and the source fails once reading passes 4 MiB, after the only
    // header, near the start, has been recorded.
    zip.Fill(5 * 1024 * 1024);
    FailingSource source(zip.bytes, 4 * 1024 * 1024);
    RecoveredEntries list;
    const ScanOutcome outcome = ScanArchiveAdvanced(source, list);
    EXPECT_EQ(outcome.result, ScanResult::Unreadable);
    EXPECT_EQ(outcome.problem, "injected");
    EXPECT_EQ(list.Size(), 1u);
}

// The kept list grows with the names' length, not by a record's fixed 2 KB: tiny entries in a crafted archive
// cannot exhaust memory.
TEST_F(AdvancedScanTest, KeptListTakesAFewBytesPerEntryPlusTheName) {
    // Twenty thousand headers with zero compressed size sit back to back, so every one of them is
    // recorded.
    constexpr std::size_t kEntries = 20000;
    for (const std::size_t nameLength : {1, 30, 1000}) {
        ZipBytes zip;
        for (std::size_t i = 0; i < kEntries; ++i)
            zip.Header(Entry(std::string(nameLength, 'n'), 0, 1));
        MemorySource source(zip.bytes);
        RecoveredEntries list;
        ASSERT_TRUE(ScanArchiveAdvanced(source, list).Found());
        ASSERT_EQ(list.Size(), kEntries);
        // With 1000-byte names the limit is 1100 bytes per entry, well under a 2 KB record; with
        // 1-byte names it is 101.
        EXPECT_LE(list.MemoryUsed() / kEntries, 100 + nameLength) << nameLength;
        EXPECT_EQ(list.FileName(kEntries - 1), std::u16string(nameLength, u'n'));
    }
}

} // namespace
} // namespace zr::test
