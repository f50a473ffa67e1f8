// ZIP64 wherever a count, size or offset needs it: the records' layout, an archive of more than 65535 entries and an
// entry of more than 4 GiB.
#include "Compressors.h"
#include "TestFiles.h"
#include "ZipBuilder.h"
#include "recover/output/ZipRecords.h"

#include <fstream>
#include <gtest/gtest.h>
#include <zlib.h>

namespace zr::recover::test {
namespace {

// Reads width bytes at at as little-endian, starting from the highest byte, so bytes 2D 00 give
// 45; at + width must lie within bytes.
std::uint64_t Le(const std::string& bytes, std::size_t at, int width) {
    std::uint64_t v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = (v << 8) | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

// Needs 33 bits, so any 32-bit field holding it must move to a ZIP64 record.
constexpr std::uint64_t kBig = 0x1'2345'6789ULL;

// Only the uncompressed size is too large, yet both 32-bit size fields hold 0xFFFFFFFF and the
// ZIP64 record carries both sizes. The extra length is 25: 4 bytes of ZIP64 header, 16 bytes of
// sizes, and the 5 given bytes. Name "big" fills bytes 30 to 32, so the ZIP64 record starts at 33
// with id 1 and length 16. Uncompressed precedes compressed, and the given extra follows unchanged
// at 53.
TEST(Zip64RecordsTest, LocalHeaderCarriesBothSizesWhenEitherIsTooLarge) {
    ZipEntryRecord entry;
    entry.name = "big";
    entry.extra = std::string("\x55\x54\x01\x00\x01", 5);
    entry.compressedSize = 100;
    entry.uncompressedSize = kBig;
    const std::string header = ZipRecords::LocalHeader(entry);
    EXPECT_EQ(Le(header, 4, 2), 45u);
    EXPECT_EQ(Le(header, 18, 4), 0xFFFFFFFFu);
    EXPECT_EQ(Le(header, 22, 4), 0xFFFFFFFFu);
    EXPECT_EQ(Le(header, 28, 2), 25u); // the ZIP64 record and the kept record
    EXPECT_EQ(header.substr(33, 4), std::string("\x01\x00\x10\x00", 4));
    EXPECT_EQ(Le(header, 37, 8), kBig);
    EXPECT_EQ(Le(header, 45, 8), 100u);
    EXPECT_EQ(header.substr(53), entry.extra);
}

// Here both sizes fit and stay in their fields; only the offset at 42 is set to 0xFFFFFFFF. The
// extra is 12 bytes: a 4-byte header and one 8-byte value. With name "x" at 46, the record begins
// at 47.
TEST(Zip64RecordsTest, CentralHeaderCarriesOnlyTheFieldsThatDoNotFit) {
    ZipEntryRecord entry;
    entry.name = "x";
    entry.compressedSize = 10;
    entry.uncompressedSize = 20;
    entry.localHeaderOffset = kBig;
    const std::string header = ZipRecords::CentralHeader(entry);
    EXPECT_EQ(Le(header, 20, 4), 10u);
    EXPECT_EQ(Le(header, 24, 4), 20u);
    EXPECT_EQ(Le(header, 42, 4), 0xFFFFFFFFu);
    EXPECT_EQ(Le(header, 30, 2), 12u);
    EXPECT_EQ(Le(header, 47, 2), 1u);
    EXPECT_EQ(Le(header, 49, 2), 8u);
    EXPECT_EQ(Le(header, 51, 8), kBig);
    EXPECT_EQ(Le(header, 6, 2), 45u);
}

// 70000 exceeds 65535, so three records are written: a 56-byte ZIP64 end record, a 20-byte locator
// and the 22-byte classic record. The locator points at 150, the sum of the last two arguments.
// The classic record starting at 76 holds 0xFFFF in its total-count field at offset 10.
TEST(Zip64RecordsTest, EndRecordsGrowAZip64RecordAndLocatorForLargeCounts) {
    const std::string small = ZipRecords::EndRecords(3, 100, 50);
    EXPECT_EQ(small.size(), 22u);
    const std::string large = ZipRecords::EndRecords(70000, 100, 50);
    ASSERT_EQ(large.size(), 56u + 20u + 22u);
    EXPECT_EQ(Le(large, 0, 4), 0x06064B50u);
    EXPECT_EQ(Le(large, 32, 8), 70000u);
    EXPECT_EQ(Le(large, 56, 4), 0x07064B50u);
    EXPECT_EQ(Le(large, 64, 8), 150u); // the ZIP64 end record follows the central directory
    EXPECT_EQ(Le(large, 76 + 10, 2), 0xFFFFu);
}

// Without a central directory the engine must find every entry by scanning. The repaired archive
// then needs ZIP64 counts, which Python and unzip both check.
TEST(Zip64Test, MoreThan65535EntriesReadBackEverywhere) {
    TempDir dir;
    ZipBuilder builder;
    for (int i = 0; i < 70000; ++i)
        builder.Add(MakeEntry("e" + std::to_string(i), std::to_string(i), 0));
    WriteFile(dir / "many.zip", builder.Build(false));
    const RecoverySummary summary = Recover(dir / "many.zip", OutputForm::RepairedArchive, dir.Path());
    EXPECT_EQ(summary.verified, 70000);
    const CommandResult python = RunCommand(kPython +
                                            " -c 'import sys,zipfile; z=zipfile.ZipFile(sys.argv[1]); "
                                            "print(len(z.namelist()), z.read(\"e69999\"))' " +
                                            ShellQuote(summary.outputPath));
    EXPECT_EQ(python.output, "70000 b'69999'\n");
    EXPECT_EQ(RunCommand("unzip -tq " + ShellQuote(summary.outputPath)).status, 0);
}

// Writes a deflated entry of size zero bytes, streamed with a 64-bit descriptor, without a central directory.
void WriteZeros(const std::string& path, std::uint64_t size) {
    std::ofstream out(path, std::ios::binary);
    // The local header uses version 45 with flag bit 3 (sizes in a descriptor) and method 8.
    // Sixteen zero bytes stand for time, date, CRC and both sizes, followed by name length 5,
    // extra length 0 and the name.
    const std::string header = std::string("PK\x03\x04\x2D\x00\x08\x00\x08\x00", 10) + std::string(16, '\0') +
                               std::string("\x05\x00\x00\x00", 4) + "zeros";
    out << header;
    z_stream s{};
    // Negative window bits select raw deflate without a zlib wrapper, at level 1.
    deflateInit2(&s, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::vector<Bytef> zeros(1 << 20, 0);
    std::vector<Bytef> packed(1 << 20);
    std::uint32_t crc = 0;
    std::uint64_t left = size;
    std::uint64_t written = 0;
    // Each pass feeds up to 1 MiB of zeros and adds it to the CRC. The inner loop drains output
    // while deflate fills the whole buffer. Z_FINISH goes with the last chunk; with size 0 one
    // pass runs with n = 0 and still ends the stream.
    do {
        const auto n = static_cast<uInt>(std::min<std::uint64_t>(left, zeros.size()));
        crc = static_cast<std::uint32_t>(crc32(crc, zeros.data(), n));
        left -= n;
        s.next_in = zeros.data();
        s.avail_in = n;
        do {
            s.next_out = packed.data();
            s.avail_out = static_cast<uInt>(packed.size());
            deflate(&s, left == 0 ? Z_FINISH : Z_NO_FLUSH);
            const std::size_t produced = packed.size() - s.avail_out;
            out.write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(produced));
            written += produced;
        } while (s.avail_out == 0);
    } while (left > 0);
    deflateEnd(&s);
    // A signed descriptor holds the CRC, then 8-byte compressed (written) and uncompressed sizes,
    // all little-endian.
    std::string descriptor = "PK\x07\x08";
    for (int i = 0; i < 4; ++i)
        descriptor.push_back(static_cast<char>(crc >> (8 * i)));
    for (const std::uint64_t v : {written, size})
        for (int i = 0; i < 8; ++i)
            descriptor.push_back(static_cast<char>(v >> (8 * i)));
    out << descriptor;
}

TEST(Zip64Test, AnEntryOfMoreThan4GiBIsVerifiedAndWrittenWithZip64Sizes) {
    TempDir dir;
    // 2^32 + 12345 = 4294979641 bytes, just past what a 32-bit size field holds.
    constexpr std::uint64_t kSize = (std::uint64_t{1} << 32) + 12345;
    WriteZeros(dir / "big.zip", kSize);
    const RecoverySummary summary = Recover(dir / "big.zip", OutputForm::RepairedArchive, dir.Path());
    EXPECT_EQ(summary.verified, 1);
    const CommandResult python =
        RunCommand(kPython +
                   " -c 'import sys,zipfile; i=zipfile.ZipFile(sys.argv[1]).infolist()[0]; print(i.filename, "
                   "i.file_size)' " +
                   ShellQuote(summary.outputPath));
    EXPECT_EQ(python.output, "zeros " + std::to_string(kSize) + "\n");
    const CommandResult sevenZip = RunCommand("7zz t -bd " + ShellQuote(summary.outputPath));
    EXPECT_EQ(sevenZip.status, 0) << sevenZip.output;
}

} // namespace
} // namespace zr::recover::test
