// Damaged and cut-off entries: what can be decoded is saved and marked, nothing damaged enters a repaired archive,
// and the entries around them come through whole.
#include "TestFiles.h"
#include "ZipBuilder.h"
#include "format/MemorySource.h"
#include "recover/run/RecoveryEngine.h"

#include <gtest/gtest.h>

namespace zr::recover::test {
namespace {

// Builds exactly size bytes of numbered text lines and cuts the last line with resize. The number
// i * 7919 % 10007 changes from line to line. The same size always gives the same text, so tests
// can rebuild the expected data by calling it again.
std::string Text(std::size_t size) {
    std::string text;
    for (int i = 0; text.size() < size; ++i)
        text += "line " + std::to_string(i * 7919 % 10007) + " of the document\n";
    text.resize(size);
    return text;
}

// One way of storing the entries in the cut test: a ZIP method id (0 stored, 8 deflate, 12 bzip2,
// 95 xz) and which kind of data descriptor follows each entry's data.
struct CutCase {
    const char* label;
    std::uint16_t method;
    Descriptor descriptor;
};

class CutEntryTest : public testing::TestWithParam<CutCase> {};

// The archive ends inside the second entry's data: its decodable prefix is saved under a marked name.
TEST_P(CutEntryTest, PrefixOfACutEntryIsSavedMarkedDamaged) {
    TempDir dir;
    const std::string first = Text(2000);
    const std::string second = Text(400000);
    ZipBuilder builder;
    builder.Add(MakeEntry("first.txt", first, GetParam().method, GetParam().descriptor));
    builder.Add(MakeEntry("docs/second.txt", second, GetParam().method, GetParam().descriptor));
    const std::string whole = builder.Build(false);
    // The second entry's data starts after its local header's 30 fixed bytes and the 15 bytes of
    // "docs/second.txt". The file is then cut 60% of the way through everything from that point
    // on, and Build(false) leaves no central directory.
    const std::size_t secondData = static_cast<std::size_t>(builder.HeaderOffsets()[1]) + 30 + 15;
    WriteFile(dir / "in.zip", whole.substr(0, secondData + (whole.size() - secondData) * 6 / 10));

    const RecoverySummary summary = Recover(dir / "in.zip", OutputForm::RecoveredFiles, dir.Path());
    // first.txt checks out whole and second.txt counts as damaged, so the run cannot be complete.
    EXPECT_EQ(summary.verified, 1);
    EXPECT_EQ(summary.damaged, 1);
    EXPECT_FALSE(summary.Complete());
    EXPECT_EQ(ReadFile(dir / "in_recovered/first.txt"), first);
    // A damaged entry is never saved under its own name. Its decodable prefix goes to the same
    // folder, with " (damaged)" put before the extension.
    EXPECT_FALSE(Exists(dir / "in_recovered/docs/second.txt"));
    const std::string prefix = ReadFile(dir / "in_recovered/docs/second (damaged).txt");
    // For every method in the table, the prefix must be more than a third of the data, less than
    // all of it, and equal to the original from the first byte.
    EXPECT_GT(prefix.size(), second.size() / 3);
    EXPECT_LT(prefix.size(), second.size());
    EXPECT_EQ(prefix, second.substr(0, prefix.size()));
    // The report gives the decoded length, so it must match the size of the saved prefix exactly.
    EXPECT_NE(ReadFile(summary.reportPath)
                  .find("damaged: cut off by the end of the archive; decoded " + std::to_string(prefix.size()) +
                        " bytes, all of them before the damage; saved as \"docs/second (damaged).txt\""),
              std::string::npos);

    // In repaired-archive form the summary still counts one damaged entry, yet unzip -Z1, which
    // lists names only, must find nothing but first.txt.
    const RecoverySummary repaired = Recover(dir / "in.zip", OutputForm::RepairedArchive, dir.Path());
    EXPECT_EQ(repaired.verified, 1);
    EXPECT_EQ(repaired.damaged, 1);
    const CommandResult check = RunCommand("unzip -Z1 " + ShellQuote(repaired.outputPath));
    EXPECT_EQ(check.output, "first.txt\n");
}

// Each case is named by its label, so a failure shows up as, for example,
// Cut/CutEntryTest.PrefixOfACutEntryIsSavedMarkedDamaged/Deflate.
INSTANTIATE_TEST_SUITE_P(Cut, CutEntryTest,
                         testing::Values(CutCase{"Stored", 0, Descriptor::None},
                                         CutCase{"StoredWithDescriptor", 0, Descriptor::Signed32},
                                         CutCase{"Deflate", 8, Descriptor::None},
                                         CutCase{"DeflateWithDescriptor", 8, Descriptor::Unsigned32},
                                         CutCase{"Bzip2", 12, Descriptor::None}, CutCase{"Xz", 95, Descriptor::None}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(DamageTest, FlippedBitInStoredDataIsCorrected) {
    TempDir dir;
    const std::string data = Text(10000);
    ZipBuilder builder;
    builder.Add(MakeEntry("a.txt", data, 0));
    builder.Add(MakeEntry("b.txt", "bee", 0));
    std::string bytes = builder.Build(true);
    // a.txt is the first entry, at offset 0, so its data starts after 30 header bytes and the
    // 5-byte name. Data byte 5000 sits at 30 + 5 + 5000 = 5035, and XOR 0x04 flips bit 2 of it,
    // which are the numbers the report must give.
    bytes[30 + 5 + 5000] ^= 0x04;
    WriteFile(dir / "in.zip", bytes);

    const RecoverySummary summary = Recover(dir / "in.zip", OutputForm::RecoveredFiles, dir.Path());
    // Both entries count as verified because the flipped bit is corrected, not only detected, and
    // b.txt after it is untouched.
    EXPECT_EQ(summary.verified, 2);
    EXPECT_EQ(ReadFile(dir / "in_recovered/a.txt"), data);
    EXPECT_EQ(ReadFile(dir / "in_recovered/b.txt"), "bee");
    EXPECT_NE(
        ReadFile(summary.reportPath).find("corrected one flipped bit: bit 2 (0 = lowest) of the byte at offset 5035"),
        std::string::npos);
}

TEST(DamageTest, HeaderCutOffByTheEndIsReportedDamaged) {
    TempDir dir;
    ZipBuilder builder;
    builder.Add(MakeEntry("a.txt", "aaa", 0));
    builder.Add(MakeEntry("a-much-longer-name.txt", "bbb", 0));
    const std::string bytes = builder.Build(false);
    // The second header sits at 38 = 30 + 5 ("a.txt") + 3 bytes of data. Cutting 40 bytes past it
    // keeps the 30 fixed bytes and only 10 of the 22 name bytes, hence "a-much-lon". The sizes,
    // which come before the name, survive as 3 -> 3.
    WriteFile(dir / "in.zip", bytes.substr(0, static_cast<std::size_t>(builder.HeaderOffsets()[1]) + 40));

    const RecoverySummary summary = Recover(dir / "in.zip", OutputForm::RepairedArchive, dir.Path());
    EXPECT_EQ(summary.verified, 1);
    EXPECT_EQ(summary.damaged, 1);
    EXPECT_NE(ReadFile(summary.reportPath)
                  .find("a-much-lon | at 38 | stored | 3 -> 3 bytes recorded | damaged: its "
                        "header is cut off by the end of the archive"),
              std::string::npos)
        << ReadFile(summary.reportPath);
}

TEST(DamageTest, ReadErrorDamagesOnlyTheEntryItHits) {
    TempDir dir;
    ZipBuilder builder;
    builder.Add(MakeEntry("a.txt", Text(50000), 8));
    builder.Add(MakeEntry("b.txt", Text(50000), 8));
    builder.Add(MakeEntry("c.txt", Text(600), 8));
    const std::string bytes = builder.Build(false);
    std::vector<std::uint8_t> memory(bytes.begin(), bytes.end());
    // Reads fail over a 100-byte stretch that starts 1000 bytes past b.txt's local header.
    MemorySource source(memory);
    source.FailReadsIn(builder.HeaderOffsets()[1] + 1000, builder.HeaderOffsets()[1] + 1100);

    std::atomic<int> running{1};
    RecoveryEngine engine(running, nullptr);
    // Run reads from the in-memory source, yet the output folder is still named after "in.zip", as
    // the in_recovered paths below show.
    const RecoverySummary summary = engine.Run(Request("in.zip", OutputForm::RecoveredFiles, dir.Path()), source);
    // The read failure does not fail the run: a.txt and c.txt on either side verify, and only
    // b.txt is damaged.
    EXPECT_EQ(summary.failure, RecoverError::None);
    EXPECT_EQ(summary.verified, 2);
    EXPECT_EQ(summary.damaged, 1);
    EXPECT_EQ(ReadFile(dir / "in_recovered/a.txt"), Text(50000));
    EXPECT_EQ(ReadFile(dir / "in_recovered/c.txt"), Text(600));
    const std::string prefix = ReadFile(dir / "in_recovered/b (damaged).txt"); // what precedes the bad sector
    EXPECT_FALSE(prefix.empty());
    EXPECT_EQ(prefix, Text(50000).substr(0, prefix.size()));
    const std::string report = ReadFile(summary.reportPath);
    EXPECT_NE(report.find("damaged: the archive could not be read here"), std::string::npos);
    // The report says where: the 512-byte blocks that failed, as one stretch.
    const auto at = [](std::int64_t value) {
        const std::string low = std::to_string(value % 1000);
        return std::to_string(value / 1000) + "," + std::string(3 - low.size(), '0') + low;
    };
    // The stretch is widened to whole 512-byte blocks. Example: with failing reads at 11000 to
    // 11100, first is 21 * 512 = 10752 and last is 22 * 512 - 1 = 11263.
    const std::int64_t first = (builder.HeaderOffsets()[1] + 1000) / 512 * 512;
    const std::int64_t last = (builder.HeaderOffsets()[1] + 1100 + 511) / 512 * 512 - 1;
    EXPECT_NE(report.find("Unreadable: bytes " + at(first) + "\u2013" + at(last) + " (read as zeros).\n"),
              std::string::npos)
        << report;
    // What happened: the failed reads, first; the archive was built without its central directory.
    ASSERT_EQ(summary.diagnosis.size(), 2u) << report;
    EXPECT_EQ(summary.diagnosis[0].kind, "unreadable-ranges");
    EXPECT_EQ(summary.diagnosis[1].kind, "truncated");
}

TEST(DamageTest, EncryptedEntriesAreCopiedButNotExtractedWithoutThePassword) {
    TempDir dir;
    WriteFile(dir / "secret.txt", Text(3000));
    WriteFile(dir / "plain.txt", Text(100));
    // Encrypted by Info-ZIP into a file and, streamed, into a pipe (the entry is then named "-"); no central
    // directory is left in front of the plain archive.
    ASSERT_EQ(RunCommand("cd " + ShellQuote(dir.Path()) +
                         " && zip -q -P pw enc.zip secret.txt && zip -q -P pw - - < secret.txt > stream.zip"
                         " && zip -q plain.zip plain.txt && cat enc.zip stream.zip plain.zip > all.zip")
                  .status,
              0);
    // The two encrypted entries cannot be checked without the password, so they count as not
    // verified. They are still copied into the repaired archive, where unzip with the password
    // tests every entry and prints the streamed one by its name "-".
    const RecoverySummary repaired = Recover(dir / "all.zip", OutputForm::RepairedArchive, dir.Path());
    EXPECT_EQ(repaired.notVerified, 2);
    EXPECT_EQ(repaired.verified, 1);
    const CommandResult test = RunCommand("unzip -P pw -t " + ShellQuote(repaired.outputPath));
    EXPECT_EQ(test.status, 0) << test.output;
    EXPECT_EQ(RunCommand("unzip -P pw -p " + ShellQuote(repaired.outputPath) + " -").output, Text(3000));

    // Extracting without a password saves only plain.txt. The report still lists secret.txt, found
    // at offset 0 and deflated, and says it was not saved.
    const RecoverySummary extracted = Recover(dir / "all.zip", OutputForm::RecoveredFiles, dir.Path());
    EXPECT_EQ(ReadTree(dir / "all_recovered"), (std::map<std::string, std::string>{{"plain.txt", Text(100)}}));
    EXPECT_NE(ReadFile(extracted.reportPath).find("secret.txt | at 0 | deflate"), std::string::npos);
    EXPECT_NE(ReadFile(extracted.reportPath).find("not verified: encrypted; not saved"), std::string::npos);

    // With it, both decrypt and check out, the streamed one by the CRC-32 of the descriptor after its data.
    std::atomic<int> running{1};
    RecoveryRequest request = Request(dir / "all.zip", OutputForm::RecoveredFiles, dir.Path());
    // The keeper is lent to the request by pointer and stays alive in this scope for the whole Run
    // call.
    PasswordKeeper passwords(Password("pw"));
    request.passwords = &passwords;
    const RecoverySummary opened = RecoveryEngine(running, nullptr).Run(request);
    // All three entries now verify. The loop does not depend on the name the streamed entry is
    // saved under; it only requires every file other than plain.txt to hold the secret text.
    EXPECT_EQ(opened.verified, 3);
    const std::map<std::string, std::string> tree = ReadTree(opened.outputPath);
    EXPECT_EQ(tree.size(), 3u);
    for (const auto& [name, data] : tree)
        EXPECT_EQ(data, name == "plain.txt" ? Text(100) : Text(3000)) << name;
}

} // namespace
} // namespace zr::recover::test
