// An archive stored inside an archive: its headers are part of the outer entry, unless that entry is damaged.
#include "TestFiles.h"

#include <gtest/gtest.h>

namespace zr::recover::test {
namespace {

class NestingTest : public testing::Test {
protected:
    void SetUp() override {
        const CommandResult made = RunCommand("cd " + ShellQuote(m_dir.Path()) + " && " + kPython +
                                              " -c 'import zipfile\n"
                                              "with zipfile.ZipFile(\"inner.zip\", \"w\", zipfile.ZIP_DEFLATED) as z:\n"
                                              "    z.writestr(\"one.txt\", \"one \" * 1000)\n"
                                              "    z.writestr(\"two.txt\", \"two \" * 1000)\n"
                                              "with zipfile.ZipFile(\"outer.zip\", \"w\", zipfile.ZIP_STORED) as z:\n"
                                              "    z.write(\"inner.zip\")\n"
                                              "    z.writestr(\"last.txt\", \"last\")\n'");
        ASSERT_EQ(made.status, 0) << made.output;
    }

    TempDir m_dir;
};

TEST_F(NestingTest, HeadersInsideAVerifiedEntryArePartOfIt) {
    const RecoverySummary summary = Recover(m_dir / "outer.zip", RecoveryMode::Advanced, m_dir.Path());
    EXPECT_EQ(summary.verified, 2);
    EXPECT_EQ(summary.leftOut, 0);
    EXPECT_EQ(summary.insideOtherEntries, 2);
    EXPECT_TRUE(summary.Complete());
    EXPECT_EQ(ReadFile(m_dir / "outer_recovered/inner.zip"), ReadFile(m_dir / "inner.zip"));
    EXPECT_FALSE(Exists(m_dir / "outer_recovered/one.txt"));
    EXPECT_NE(ReadFile(summary.reportPath)
                  .find("one.txt | at 39 | deflate | 27 -> 4000 bytes recorded | left out: part "
                        "of the data of an earlier entry; inside \"inner.zip\""),
              std::string::npos)
        << ReadFile(summary.reportPath);
}

TEST_F(NestingTest, EntriesInsideADamagedEntryAreRecoveredOnTheirOwn) {
    std::string bytes = ReadFile(m_dir / "outer.zip");
    const std::size_t innerCentral = bytes.find("PK\x01\x02");
    bytes[innerCentral + 20] ^= 0x01; // inside the inner archive's central directory: outer CRC fails
    WriteFile(m_dir / "outer.zip", bytes);

    const RecoverySummary summary = Recover(m_dir / "outer.zip", RecoveryMode::Standard, m_dir.Path());
    EXPECT_EQ(summary.damaged, 1);
    EXPECT_EQ(summary.verified, 3);
    const CommandResult listing = RunCommand("unzip -Z1 " + ShellQuote(summary.outputPath));
    EXPECT_EQ(listing.output, "one.txt\ntwo.txt\nlast.txt\n");
}

} // namespace
} // namespace zr::recover::test
