// Entries whose CRC and sizes stand in a data descriptor: the descriptor that agrees is found, one that is
// missing or disagrees is reported as such.
#include "TestFiles.h"
#include "ZipBuilder.h"
#include "recover/entry/EntryStatus.h"

#include <gtest/gtest.h>

namespace zr::recover::test {
namespace {

std::string Find(const std::string& report, const std::string& what) {
    const std::size_t at = report.find(what);
    if (at == std::string::npos)
        return {};
    // When the match is on the first line, rfind gives npos and npos + 1 wraps to 0. When it is on
    // a last line with no newline after it, find gives npos and the huge length makes substr take
    // the rest of the report.
    return report.substr(report.rfind('\n', at) + 1, report.find('\n', at) - report.rfind('\n', at) - 1);
}

TEST(DescriptorTest, StoredDataHoldingFalseDescriptorsAndHeadersEndsAtTheOneThatAgrees) {
    TempDir dir;
    ZipBuilder inner;
    inner.Add(MakeEntry("inner.txt", "inner text", 0, Descriptor::Signed32));
    // A descriptor signature whose values do not fit, then a whole stored archive.
    const std::string payload = std::string("PK\x07\x08", 4) + std::string(12, '\x11') + inner.Build(true);
    // The payload starts with the 4-byte descriptor signature and 12 bytes of 0x11, the length of
    // a CRC and two 32-bit sizes, so it looks like a whole descriptor whose values are wrong for
    // payload.bin. The inner archive's own descriptor and headers follow, so the scan must end
    // payload.bin at its real descriptor and not at any earlier candidate.
    ZipBuilder outer;
    outer.Add(MakeEntry("payload.bin", payload, 0, Descriptor::Unsigned32));
    outer.Add(MakeEntry("after.txt", "after", 8));
    WriteFile(dir / "in.zip", outer.Build(false));

    const RecoverySummary summary = Recover(dir / "in.zip", OutputForm::RecoveredFiles, dir.Path());
    // Two are verified, payload.bin and after.txt. inner.txt is counted only as lying inside
    // another entry, because its bytes belong to payload.bin.
    EXPECT_EQ(summary.verified, 2);
    EXPECT_EQ(summary.leftOut, 0);
    EXPECT_EQ(summary.insideOtherEntries, 1);
    EXPECT_EQ(ReadFile(dir / "in_recovered/payload.bin"), payload);
    EXPECT_EQ(ReadFile(dir / "in_recovered/after.txt"), "after");
    const std::string report = ReadFile(summary.reportPath);
    EXPECT_NE(Find(report, "inner.txt").find("left out: part of the data of an earlier entry; inside \"payload.bin\""),
              std::string::npos)
        << report;
}

// A complete stream whose descriptor is gone: only a CRC-32 stated in the archive, here in its central
// directory, can show it whole; with none it is never passed off as whole, and a CRC-32 is never made up for it.
enum class CentralSays { Nothing, SameCrc, OtherCrc };

// savedAs is the name extract writes a.txt under, such as "a (unverified).txt". inRepaired says
// whether a.txt is among the names Python lists from the repaired archive.
struct LostDescriptorCase {
    const char* name;
    CentralSays central;
    EntryStatus status;
    const char* savedAs; // by extract
    bool inRepaired;
};

class LostDescriptorTest : public testing::TestWithParam<LostDescriptorCase> {};

TEST_P(LostDescriptorTest, OnlyAStatedCrcMakesTheEntryWhole) {
    const LostDescriptorCase& c = GetParam();
    TempDir dir;
    ZipBuilder builder;
    // Descriptor::None writes no descriptor after the data, although flag bit 3 below claims one.
    RawEntry entry = MakeEntry("a.txt", std::string(5000, 'a'), 8, Descriptor::None);
    entry.flags = 0x0008; // says a descriptor follows, but none does and the header holds no CRC
    // compressedGiven makes the builder write these deflate bytes as they are.
    entry.compressed = ZipBuilder::Compress(8, entry.data);
    entry.compressedGiven = true;
    builder.Add(entry);
    builder.Add(MakeEntry("b.txt", "after", 0));
    // Only the Nothing case builds with false, and the case table pairs that with no central CRC.
    std::string bytes = builder.Build(c.central != CentralSays::Nothing);
    // Zero the header's CRC and sizes, as a streaming writer leaves them.
    std::fill(bytes.begin() + 14, bytes.begin() + 26, '\0');
    // Offset 16 of the first central record is a.txt's CRC field. Flipping the low bit of its
    // first byte makes the central directory state a CRC that the data cannot match.
    if (c.central == CentralSays::OtherCrc)
        bytes[bytes.find("PK\x01\x02") + 16] ^= 0x01;
    WriteFile(dir / "in.zip", bytes);

    const RecoverySummary extracted = Recover(dir / "in.zip", OutputForm::RecoveredFiles, dir.Path());
    // b.txt always verifies, so the Verified case expects 2 and the other two cases expect 1.
    EXPECT_EQ(extracted.verified, c.status == EntryStatus::Verified ? 2 : 1);
    EXPECT_EQ(extracted.notVerified, c.status == EntryStatus::NotVerified ? 1 : 0);
    EXPECT_EQ(extracted.damaged, c.status == EntryStatus::Damaged ? 1 : 0);
    // The stream is complete in every case, so the saved bytes are the full data whatever name
    // they carry.
    EXPECT_EQ(ReadFile(dir / "in_recovered/" + c.savedAs), entry.data);
    EXPECT_EQ(ReadFile(dir / "in_recovered/b.txt"), "after");
    if (c.status != EntryStatus::Verified) {
        EXPECT_FALSE(Exists(dir / "in_recovered/a.txt"));
    }
    EXPECT_EQ(extracted.unverifiedNames,
              c.status == EntryStatus::NotVerified ? std::vector<std::string>{"a.txt"} : std::vector<std::string>{});

    const RecoverySummary repaired = Recover(dir / "in.zip", OutputForm::RepairedArchive, dir.Path());
    // zipfile's testzip returns None only when every member reads back with a matching CRC. The
    // script then prints the sorted names, which the next check compares.
    const CommandResult check = RunCommand(kPython +
                                           " -c 'import sys,zipfile; z=zipfile.ZipFile(sys.argv[1]); "
                                           "assert z.testzip() is None; print(sorted(z.namelist()))' " +
                                           ShellQuote(repaired.outputPath));
    EXPECT_EQ(check.output, c.inRepaired ? "['a.txt', 'b.txt']\n" : "['b.txt']\n");
    const std::string report = ReadFile(repaired.reportPath);
    if (c.status == EntryStatus::NotVerified) {
        EXPECT_NE(Find(report, "a.txt")
                      .find("not verified: no CRC-32 was found to check it against; left out of the "
                            "repaired archive"),
                  std::string::npos)
            << report;
    }
}

// An unchecked stream that decodes across a whole entry (as CRLF damage makes one) is cut where that entry
// begins: the entry inside is recovered on its own, never swallowed.
TEST(DescriptorTest, AnUncheckedStreamIsCutAtAVerifiedEntryInsideIt) {
    TempDir dir;
    ZipBuilder inside;
    inside.Add(MakeEntry("b.txt", "the entry inside", 8));
    const std::string prefix = "prefix text ";
    // The payload holds a whole archive after the prefix, so decoding the outer stream yields
    // b.txt's headers and data too.
    const std::string payload = prefix + inside.Build(false);
    // A deflate stream: one stored block holding the payload, then an empty final block.
    std::string stream("\x00", 1);
    // Byte 0x00 starts a non-final stored block. LEN follows in little-endian order, then NLEN,
    // its ones' complement. A 300-byte payload (0x012C) gives 2C 01 D3 FE. Only two bytes are
    // written, so the payload must stay under 65536 bytes.
    stream += static_cast<char>(payload.size() & 0xFF);
    stream += static_cast<char>(payload.size() >> 8);
    stream += static_cast<char>(~payload.size() & 0xFF);
    stream += static_cast<char>((~payload.size() >> 8) & 0xFF);
    // 0x03 sets BFINAL and selects fixed Huffman codes. The seven zero bits after that are the
    // end-of-block code, giving an empty final block.
    stream += payload + std::string("\x03\x00", 2);
    RawEntry outer = MakeEntry("a.txt", payload, 8);
    outer.flags = 0x0008; // its descriptor is lost and the header holds no CRC
    outer.compressed = stream;
    outer.compressedGiven = true;
    ZipBuilder builder;
    builder.Add(outer);
    builder.Add(MakeEntry("c.txt", "after", 0));
    std::string bytes = builder.Build(false);
    // The outer entry starts at offset 0, so these are its CRC and both sizes, as in the
    // lost-descriptor case.
    std::fill(bytes.begin() + 14, bytes.begin() + 26, '\0');
    WriteFile(dir / "in.zip", bytes);

    const RecoverySummary summary = Recover(dir / "in.zip", OutputForm::RecoveredFiles, dir.Path());
    // Verified are b.txt, recovered on its own, and c.txt. a.txt is damaged and keeps only the
    // prefix before the inner entry begins.
    EXPECT_EQ(summary.verified, 2);
    EXPECT_EQ(summary.damaged, 1);
    EXPECT_EQ(ReadTree(summary.outputPath),
              (std::map<std::string, std::string>{
                  {"a (damaged).txt", prefix}, {"b.txt", "the entry inside"}, {"c.txt", "after"}}));
    EXPECT_NE(Find(ReadFile(summary.reportPath), "a.txt").find("its data runs into an entry that verifies"),
              std::string::npos)
        << ReadFile(summary.reportPath);
}

// Each case's name field becomes the test's name.
INSTANTIATE_TEST_SUITE_P(Central, LostDescriptorTest,
                         testing::Values(LostDescriptorCase{"NoCentralDirectory", CentralSays::Nothing,
                                                            EntryStatus::NotVerified, "a (unverified).txt", false},
                                         LostDescriptorCase{"CentralDirectoryAgrees", CentralSays::SameCrc,
                                                            EntryStatus::Verified, "a.txt", true},
                                         LostDescriptorCase{"CentralDirectoryDisagrees", CentralSays::OtherCrc,
                                                            EntryStatus::Damaged, "a (damaged).txt", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DescriptorTest, DescriptorWithAnotherCrcMarksTheEntryDamaged) {
    TempDir dir;
    ZipBuilder builder;
    builder.Add(MakeEntry("a.txt", std::string(3000, 'x'), 8, Descriptor::Unsigned32));
    builder.Add(MakeEntry("b.txt", "bee", 8, Descriptor::Signed32));
    std::string bytes = builder.Build(false);
    // HeaderOffsets()[1] is where b.txt's local header starts. a's unsigned descriptor holds CRC,
    // compressed size and size in 12 bytes directly before it, so -12 is the first byte of its
    // CRC.
    bytes[static_cast<std::size_t>(builder.HeaderOffsets()[1]) - 12] ^= 0x01; // a's descriptor CRC
    WriteFile(dir / "in.zip", bytes);

    const RecoverySummary summary = Recover(dir / "in.zip", OutputForm::RecoveredFiles, dir.Path());
    EXPECT_EQ(summary.verified, 1);
    EXPECT_EQ(summary.damaged, 1);
    // The deflate stream itself is intact, so all 3000 bytes decode even though the entry is
    // marked damaged.
    EXPECT_EQ(ReadFile(dir / "in_recovered/a (damaged).txt"), std::string(3000, 'x'));
    EXPECT_NE(Find(ReadFile(summary.reportPath), "a.txt").find("damaged: CRC-32 mismatch"), std::string::npos);
}

TEST(DescriptorTest, StoredDataWithoutAnAgreeingDescriptorIsSavedUpToTheNextHeader) {
    TempDir dir;
    ZipBuilder builder;
    builder.Add(MakeEntry("a.txt", "stored text", 0, Descriptor::Signed32));
    builder.Add(MakeEntry("b.txt", "bee", 0));
    std::string bytes = builder.Build(false);
    // A signed descriptor is 16 bytes: signature, CRC, compressed size, size. The byte 8 before
    // b's header is therefore the first byte of the compressed size.
    bytes[static_cast<std::size_t>(builder.HeaderOffsets()[1]) - 8] ^= 0x01; // the descriptor's compressed size
    WriteFile(dir / "in.zip", bytes);

    const RecoverySummary summary = Recover(dir / "in.zip", OutputForm::RecoveredFiles, dir.Path());
    EXPECT_EQ(summary.damaged, 1);
    EXPECT_EQ(summary.verified, 1);
    const std::string saved = ReadFile(dir / "in_recovered/a (damaged).txt");
    EXPECT_EQ(saved.substr(0, 11), "stored text");
    // 11 + 16 = 27: with no agreeing descriptor, the data runs up to b.txt's header and takes in
    // the 16 descriptor bytes.
    EXPECT_EQ(saved.size(), 11u + 16u); // the data and the descriptor that did not agree
}

TEST(DescriptorTest, EntryOfAMethodWithoutDecoderIsCopiedWithTheExtentItsDescriptorGives) {
    TempDir dir;
    ZipBuilder builder;
    // Method 98 gets no decoder here, so only the descriptor's compressed size can bound the
    // entry.
    RawEntry opaque = MakeEntry("p.bin", "opaque data", 98, Descriptor::Signed32);
    opaque.compressed = "not really ppmd";
    opaque.compressedGiven = true;
    builder.Add(opaque);
    builder.Add(MakeEntry("b.txt", "bee", 8));
    WriteFile(dir / "in.zip", builder.Build(false));

    const RecoverySummary repaired = Recover(dir / "in.zip", OutputForm::RepairedArchive, dir.Path());
    EXPECT_EQ(repaired.verified, 1);
    EXPECT_EQ(repaired.notVerified, 1);
    const CommandResult listing =
        RunCommand(kPython +
                   " -c 'import sys,zipfile; z=zipfile.ZipFile(sys.argv[1]); "
                   "print([(i.filename, i.compress_type, i.compress_size) for i in z.infolist()])' " +
                   ShellQuote(repaired.outputPath));
    // compress_size 15 is the length of "not really ppmd": the opaque bytes are copied exactly as
    // far as the descriptor gives.
    EXPECT_EQ(listing.output, "[('p.bin', 98, 15), ('b.txt', 8, 5)]\n");

    const RecoverySummary extracted = Recover(dir / "in.zip", OutputForm::RecoveredFiles, dir.Path());
    // With no decoder nothing can be checked, so extract writes no p.bin, while repair copies it
    // as not verified.
    EXPECT_FALSE(Exists(dir / "in_recovered/p.bin"));
    EXPECT_NE(Find(ReadFile(extracted.reportPath), "p.bin").find("not verified: no decoder"), std::string::npos);
}

} // namespace
} // namespace zr::recover::test
