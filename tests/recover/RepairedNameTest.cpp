// A document or package that is a ZIP archive under its own extension is repaired under that extension, so that
// its program opens the repaired file as it is; any other archive gives "<name>_repaired.zip".
#include "TestFiles.h"
#include "recover/run/RecoveryEngine.h"

#include <gtest/gtest.h>

namespace zr::recover::test {
namespace {

// Known document and package extensions keep their case ("XLSX"), an archive ending in ".ZIP" gets
// "_repaired.zip", and any other extension, like ".cbz", stays in the name ahead of
// "_repaired.zip"; only the last path component counts, and ".odt" alone counts as no extension.
TEST(RepairedNameTest, DocumentsKeepTheirExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"/home/u/report.docx", "report_repaired.docx"},
        {"Sheet.XLSX", "Sheet_repaired.XLSX"},
        {"talk.pptx", "talk_repaired.pptx"},
        {"letter.odt", "letter_repaired.odt"},
        {"a.b.ods", "a.b_repaired.ods"},
        {"slides.odp", "slides_repaired.odp"},
        {"book.epub", "book_repaired.epub"},
        {"lib.jar", "lib_repaired.jar"},
        {"app.apk", "app_repaired.apk"},
        {"data.zip", "data_repaired.zip"},
        {"DATA.ZIP", "DATA_repaired.zip"},
        {"comic.cbz", "comic.cbz_repaired.zip"},
        {"noextension", "noextension_repaired.zip"},
        {"dir.odt/archive", "archive_repaired.zip"},
        {".odt", ".odt_repaired.zip"},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(RecoveryEngine::RepairedName(path), name) << path;
}

TEST(RepairedNameTest, ADamagedDocumentIsRepairedUnderItsExtension) {
    TempDir dir;
    // Python writes a two-entry document, then cuts the file before the first central directory
    // header signature, so only local headers and data remain.
    const CommandResult made =
        RunCommand("cd " + ShellQuote(dir.Path()) + " && " + kPython +
                   " -c 'import zipfile\n"
                   "with zipfile.ZipFile(\"Report.docx\", \"w\", zipfile.ZIP_DEFLATED) as z:\n"
                   "    z.writestr(\"[Content_Types].xml\", \"<Types/>\")\n"
                   "    z.writestr(\"word/document.xml\", \"<w:document>\" + \"text \" * 500 + \"</w:document>\")\n"
                   "d = open(\"Report.docx\", \"rb\").read()\n"
                   "open(\"Report.docx\", \"wb\").write(d[:d.find(b\"PK\\x01\\x02\")])'");
    ASSERT_EQ(made.status, 0) << made.output;
    const RecoverySummary summary = Recover(dir / "Report.docx", OutputForm::RepairedArchive, dir.Path());
    // Both entries are found from their local headers alone.
    EXPECT_EQ(summary.verified, 2);
    EXPECT_EQ(summary.outputPath, dir / "Report_repaired.docx");
    // unzip -tq exits with 0 only when every entry in the repaired file tests clean.
    EXPECT_EQ(RunCommand("unzip -tq " + ShellQuote(summary.outputPath)).status, 0);
}

} // namespace
} // namespace zr::recover::test
