// The central directory's records: the central header, the end record, the ZIP64 end record and its locator, each
// decoded from a good record, and refused when cut short or when another signature opens it.
#include "format/CentralFileHeader.h"
#include "format/EndOfCentralDirectory.h"
#include "format/Zip64EndLocator.h"
#include "format/Zip64EndRecord.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace zr {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The fields in order, each as (value, width in bytes), little-endian.
Bytes Record(std::initializer_list<std::pair<std::uint64_t, int>> fields) {
    // Each value is written low byte first, shifting right eight bits per byte, and only `width`
    // bytes are kept. For example, {0x1234, 2} gives 0x34, 0x12, and any bits above the width are
    // dropped, so the widths alone fix the record's layout.
    Bytes out;
    for (const auto& [value, width] : fields)
        for (int i = 0; i < width; ++i)
            out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return out;
}

// The widths add up to 4 + 6×2 + 3×4 + 5×2 + 2×4 = 46 bytes, and CentralHeaderFields checks that
// against kCentralHeaderSize. The name, extra and comment lengths (9, 0x14, 3) describe bytes that
// are not here, since only the fixed part is decoded. The all-ones compressed size and disk start
// check that such values come back as read.
const Bytes kCentralHeader = Record({{kCentralHeaderSignature, 4},
                                     {0x031E, 2},
                                     {0x0014, 2},
                                     {0x0001, 2},
                                     {12, 2},
                                     {0x1234, 2},
                                     {0x5678, 2},
                                     {0xCAFEF00D, 4},
                                     {0xFFFFFFFF, 4},
                                     {0x0A0B0C0D, 4},
                                     {9, 2},
                                     {0x14, 2},
                                     {3, 2},
                                     {0xFFFF, 2},
                                     {1, 2},
                                     {0x81A40000, 4},
                                     {0x12345678, 4}});
// 4 + 4×2 + 2×4 + 2 = 22 bytes. The 0xFFFF entry count is compared against kZip64Marker16, so the
// decoder hands the field back as stored and does not resolve it.
const Bytes kEndRecord =
    Record({{kEndRecordSignature, 4}, {1, 2}, {2, 2}, {3, 2}, {0xFFFF, 2}, {0x11223344, 4}, {0xFFFFFFFF, 4}, {7, 2}});
// 4 + 8 + 2×2 + 2×4 + 4×8 = 56 bytes, so recordSize 44 is the 56 less the 12 bytes of signature
// and size field. The entry counts 0x100000001 and 0x100000002 need more than 32 bits; a decoder
// reading them at four bytes would give 1 and 2.
const Bytes kZip64End = Record({{kZip64EndRecordSignature, 4},
                                {44, 8},
                                {0x032D, 2},
                                {0x002D, 2},
                                {5, 4},
                                {6, 4},
                                {0x100000001, 8},
                                {0x100000002, 8},
                                {0x123456789A, 8},
                                {0xABCDEF012345, 8}});
// 4 + 4 + 8 + 4 = 20 bytes.
const Bytes kLocator = Record({{kZip64EndLocatorSignature, 4}, {4, 4}, {0x1122334455667788, 8}, {9, 4}});

// Fields shared with the local header come out nested under h.local. TotalSize adds the three
// lengths to the fixed part: 46 + 9 + 0x14 + 3 = 78.
TEST(DirectoryRecords, CentralHeaderFields) {
    ASSERT_EQ(kCentralHeader.size(), kCentralHeaderSize);
    const CentralFileHeader h = DecodeCentralFileHeader(kCentralHeader).value();
    EXPECT_EQ(h.versionMadeBy, 0x031E);
    EXPECT_EQ(h.local.versionNeeded, 20);
    EXPECT_EQ(h.local.flags, 1);
    EXPECT_EQ(h.local.method, 12);
    EXPECT_EQ(h.local.signature, 0u); // left to the central header
    EXPECT_EQ(h.local.modTime, 0x1234);
    EXPECT_EQ(h.local.modDate, 0x5678);
    EXPECT_EQ(h.local.crc32, 0xCAFEF00Du);
    EXPECT_EQ(h.local.compressedSize, 0xFFFFFFFFu);
    EXPECT_EQ(h.local.uncompressedSize, 0x0A0B0C0Du);
    EXPECT_EQ(h.local.nameLength, 9);
    EXPECT_EQ(h.local.extraLength, 0x14);
    EXPECT_EQ(h.commentLength, 3);
    EXPECT_EQ(h.diskStart, 0xFFFF);
    EXPECT_EQ(h.internalAttributes, 1);
    EXPECT_EQ(h.externalAttributes, 0x81A40000u);
    EXPECT_EQ(h.localHeaderOffset, 0x12345678u);
    EXPECT_EQ(h.TotalSize(), kCentralHeaderSize + 9 + 0x14 + 3);
}

// Three lengths of 0xFFFF sum to 196605, which does not fit in 16 bits. The expected value holds
// only if TotalSize does not do its adding in a 16-bit type.
TEST(DirectoryRecords, CentralHeaderTotalSizeOfLargestLengths) {
    CentralFileHeader h;
    h.local.nameLength = h.local.extraLength = h.commentLength = 0xFFFF;
    EXPECT_EQ(h.TotalSize(), kCentralHeaderSize + 3 * 0xFFFFu);
}

TEST(DirectoryRecords, EndRecordFields) {
    ASSERT_EQ(kEndRecord.size(), kEndRecordSize);
    const EndOfCentralDirectory end = DecodeEndOfCentralDirectory(kEndRecord).value();
    EXPECT_EQ(end.disk, 1);
    EXPECT_EQ(end.directoryDisk, 2);
    EXPECT_EQ(end.diskEntries, 3);
    EXPECT_EQ(end.entries, kZip64Marker16);
    EXPECT_EQ(end.directorySize, 0x11223344u);
    EXPECT_EQ(end.directoryOffset, 0xFFFFFFFFu);
    EXPECT_EQ(end.commentLength, 7);
}

TEST(DirectoryRecords, Zip64EndRecordFields) {
    ASSERT_EQ(kZip64End.size(), kZip64EndRecordSize);
    const Zip64EndRecord end = DecodeZip64EndRecord(kZip64End).value();
    EXPECT_EQ(end.recordSize, 44u);
    EXPECT_EQ(end.versionMadeBy, 0x032D);
    EXPECT_EQ(end.versionNeeded, 45);
    EXPECT_EQ(end.disk, 5u);
    EXPECT_EQ(end.directoryDisk, 6u);
    EXPECT_EQ(end.diskEntries, 0x100000001u);
    EXPECT_EQ(end.entries, 0x100000002u);
    EXPECT_EQ(end.directorySize, 0x123456789Au);
    EXPECT_EQ(end.directoryOffset, 0xABCDEF012345u);
}

TEST(DirectoryRecords, LocatorFields) {
    ASSERT_EQ(kLocator.size(), kZip64EndLocatorSize);
    const Zip64EndLocator locator = DecodeZip64EndLocator(kLocator).value();
    EXPECT_EQ(locator.recordDisk, 4u);
    EXPECT_EQ(locator.recordOffset, 0x1122334455667788u);
    EXPECT_EQ(locator.totalDisks, 9u);
}

// Each case pairs a record's bytes with its decoder reduced to "did it give a value". This lets
// one set of bound and signature checks run over all four record types. `record` points at a
// namespace-level constant, which outlives every test.
struct RecordCase {
    const char* name;
    const Bytes* record;
    std::function<bool(std::span<const std::uint8_t>)> decodes;
};

class DirectoryRecordBounds : public testing::TestWithParam<RecordCase> {};

// A record cut anywhere, down to nothing, is refused: no field is read from past its end.
TEST_P(DirectoryRecordBounds, CutShortGivesNone) {
    // Every prefix from 0 up to size − 1 bytes is tried. A decoder that skipped its length check
    // on the first field, or on the last field's final byte, fails here.
    const Bytes& record = *GetParam().record;
    for (std::size_t length = 0; length < record.size(); ++length)
        EXPECT_FALSE(GetParam().decodes(std::span(record).first(length))) << "cut to " << length;
}

// Bytes after the fixed part (a name, a comment, the next record) do not matter.
TEST_P(DirectoryRecordBounds, LongerBytesDecode) {
    // Five 0x50 bytes are appended. They must not stop decoding, so no decoder requires the span
    // to end where its fixed part ends.
    Bytes longer = *GetParam().record;
    longer.resize(longer.size() + 5, 0x50);
    EXPECT_TRUE(GetParam().decodes(longer));
}

TEST_P(DirectoryRecordBounds, OtherSignatureGivesNone) {
    // All five signatures are tried on each record, including its own.
    for (const std::uint32_t other : {kLocalHeaderSignature, kCentralHeaderSignature, kEndRecordSignature,
                                      kZip64EndRecordSignature, kZip64EndLocatorSignature}) {
        Bytes record = *GetParam().record;
        const std::array<std::uint8_t, 4> bytes = SignatureBytes(other);
        // Compared before the copy, so `same` is true only for the record's own signature. In that
        // case the copy leaves the bytes unchanged and decoding must still succeed.
        const bool same = std::equal(bytes.begin(), bytes.end(), record.begin());
        std::copy(bytes.begin(), bytes.end(), record.begin());
        EXPECT_EQ(GetParam().decodes(record), same);
    }
}

// The third argument turns each case's name into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Records, DirectoryRecordBounds,
    testing::Values(
        RecordCase{"centralHeader", &kCentralHeader, [](auto b) { return DecodeCentralFileHeader(b).has_value(); }},
        RecordCase{"endRecord", &kEndRecord, [](auto b) { return DecodeEndOfCentralDirectory(b).has_value(); }},
        RecordCase{"zip64EndRecord", &kZip64End, [](auto b) { return DecodeZip64EndRecord(b).has_value(); }},
        RecordCase{"zip64EndLocator", &kLocator, [](auto b) { return DecodeZip64EndLocator(b).has_value(); }}),
    [](const testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace zr
