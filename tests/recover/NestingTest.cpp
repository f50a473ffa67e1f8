// An archive or a document stored inside an archive: its headers are part of the outer entry, whether that entry
// verifies or not.
#include "TestFiles.h"

#include <gtest/gtest.h>

namespace zr::recover::test {
namespace {

// Python's zipfile builds a deflated inner archive and stores it whole (ZIP_STORED) in outer.zip,
// so the inner headers sit as raw bytes inside the outer entry's data.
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
    const RecoverySummary summary = Recover(m_dir / "outer.zip", OutputForm::RecoveredFiles, m_dir.Path());
    // The two verified entries are inner.zip and last.txt; the inner archive's two headers are
    // counted as inside other entries, not extracted.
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

// Damage in the outer entry (here in the inner archive's central directory, so that its entries stay whole): they
// are still its own, saved below "inner.zip.contents/" and left out of the repaired archive.
TEST_F(NestingTest, EntriesInsideADamagedStoredEntryStayWithIt) {
    std::string bytes = ReadFile(m_dir / "outer.zip");
    // The inner archive's data comes before outer.zip's own central directory, so the first
    // central header signature found is the inner one.
    const std::size_t innerCentral = bytes.find("PK\x01\x02");
    // Byte 20 of a central header is the start of its compressed-size field; the inner local
    // headers and data stay whole, while the outer entry's CRC no longer matches.
    bytes[innerCentral + 20] ^= 0x01; // inside the inner archive's central directory: outer CRC fails
    WriteFile(m_dir / "outer.zip", bytes);

    const RecoverySummary summary = Recover(m_dir / "outer.zip", OutputForm::RepairedArchive, m_dir.Path());
    // inner.zip is the damaged entry and last.txt the verified one.
    EXPECT_EQ(summary.damaged, 1);
    EXPECT_EQ(summary.verified, 1);
    EXPECT_EQ(summary.insideOtherEntries, 2);
    // unzip -Z1 prints names only, one per line.
    const CommandResult listing = RunCommand("unzip -Z1 " + ShellQuote(summary.outputPath));
    EXPECT_EQ(listing.output, "last.txt\n");
    EXPECT_NE(ReadFile(summary.reportPath)
                  .find("left out: part of the data of an earlier entry; inside the stored data of \"inner.zip\"; "
                        "left out of the repaired archive"),
              std::string::npos)
        << ReadFile(summary.reportPath);

    const RecoverySummary extracted = Recover(m_dir / "outer.zip", OutputForm::RecoveredFiles, m_dir.Path());
    // Extraction keeps the inner entries with their damaged container, under
    // "inner.zip.contents/".
    const auto tree = ReadTree(extracted.outputPath);
    EXPECT_EQ(tree.count("one.txt"), 0u);
    EXPECT_EQ(tree.count("inner.zip.contents/one.txt"), 1u);
    EXPECT_EQ(tree.count("inner.zip.contents/two.txt"), 1u);
    EXPECT_EQ(tree.count("last.txt"), 1u);
}

// An office document stored in an archive, with the layout of an .odt: its entries, found when the archive's data
// is damaged, are the document's, not the archive's.
TEST(NestedDocumentTest, TheEntriesOfADamagedStoredDocumentAreNamedAfterIt) {
    TempDir dir;
    const CommandResult made =
        RunCommand("cd " + ShellQuote(dir.Path()) + " && " + kPython +
                   " -c 'import zipfile\n"
                   "with zipfile.ZipFile(\"report.odt\", \"w\") as z:\n"
                   "    z.writestr(\"mimetype\", \"application/vnd.oasis.opendocument.text\", zipfile.ZIP_STORED)\n"
                   "    z.writestr(\"content.xml\", \"<office:text>\" + \"words \" * 4000 + \"</office:text>\","
                   " zipfile.ZIP_DEFLATED)\n"
                   "    z.writestr(\"META-INF/manifest.xml\", \"<manifest/>\" * 50, zipfile.ZIP_DEFLATED)\n"
                   "with zipfile.ZipFile(\"outer.zip\", \"w\", zipfile.ZIP_STORED) as z:\n"
                   "    z.write(\"report.odt\")\n"
                   "    z.writestr(\"notes.txt\", \"notes\")\n'");
    ASSERT_EQ(made.status, 0) << made.output;
    std::string bytes = ReadFile(dir / "outer.zip");
    const std::size_t innerCentral = bytes.find("PK\x01\x02");
    // Three bytes of the document's first central header, from its compressed-size field on, are
    // changed so that the outer entry fails while its inner entries stay whole.
    for (const std::size_t at : {innerCentral + 20, innerCentral + 21, innerCentral + 22})
        bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
    WriteFile(dir / "outer.zip", bytes);

    const RecoverySummary extracted = Recover(dir / "outer.zip", OutputForm::RecoveredFiles, dir.Path());
    ASSERT_EQ(extracted.failure, RecoverError::None) << extracted.failureMessage;
    const auto tree = ReadTree(extracted.outputPath);
    for (const char* own : {"mimetype", "content.xml", "META-INF/manifest.xml"}) {
        EXPECT_EQ(tree.count(own), 0u) << own;
        EXPECT_EQ(tree.count(std::string("report.odt.contents/") + own), 1u) << own;
    }
    EXPECT_EQ(tree.at("report.odt.contents/mimetype"), "application/vnd.oasis.opendocument.text");
    // The damaged document itself is kept, with "(damaged)" put before its extension.
    EXPECT_EQ(tree.count("report (damaged).odt"), 1u);
    EXPECT_EQ(tree.at("notes.txt"), "notes");
    // The three inner entries are mimetype, content.xml and META-INF/manifest.xml.
    EXPECT_EQ(extracted.insideOtherEntries, 3);
    const std::string report = ReadFile(extracted.reportPath);
    EXPECT_NE(report.find("inside the stored data of \"report.odt\"; saved as \"report.odt.contents/content.xml\""),
              std::string::npos)
        << report;

    const RecoverySummary repaired = Recover(dir / "outer.zip", OutputForm::RepairedArchive, dir.Path());
    // The repaired archive keeps only the outer entry that verified.
    EXPECT_EQ(RunCommand("unzip -Z1 " + ShellQuote(repaired.outputPath)).output, "notes.txt\n");
}

} // namespace
} // namespace zr::recover::test
