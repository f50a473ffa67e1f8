// One flipped bit in a header field of a small archive made by Info-ZIP zip: the entry comes back whole under its
// own name when another copy of the field or the bytes around it tell the right value and the data's CRC-32
// confirms it, and the report names the field; an entry both copies call encrypted stays locked.
#include "TestFiles.h"
#include "recover/run/RecoveryEngine.h"

#include <gtest/gtest.h>

namespace zr::recover::test {
namespace {

constexpr std::size_t kLocalNameAt = 30;
constexpr std::size_t kCentralNameAt = 46;

enum class Copy { Local, Central };

struct FlipCase {
    const char* label;
    const char* zipOptions; // for zip, before the archive's name
    bool keepCentral;       // false: the central directory and end record are cut away
    Copy copy;
    std::size_t field; // offset of the byte in the first entry's header
    int bit;
    bool intact;            // "a.txt" comes back whole under its name
    const char* reportSays; // in the entry's report line; empty: no note expected
    const char* kind;       // the note's kind in the JSON report
};

void PrintTo(const FlipCase& c, std::ostream* os) {
    *os << c.label;
}

const FlipCase kCases[] = {
    {"name byte", "", true, Copy::Local, kLocalNameAt + 2, 1, true, "the name in the local header",
     "name-from-central-directory"},
    {"flags bit 0", "", true, Copy::Local, 6, 0, true, "the flags field in the local header (0x0001)",
     "field-from-central-directory"},
    {"method", "", true, Copy::Local, 8, 3, true, "the method in the local header (0)", "field-from-central-directory"},
    {"compressed size", "-0", true, Copy::Local, 18, 4, true, "the compressed size in the local header",
     "field-from-central-directory"},
    {"uncompressed size", "", true, Copy::Local, 22, 2, true, "the uncompressed size in the local header",
     "size-from-data"},
    {"name length", "", true, Copy::Local, 26, 3, true, "the name length in the local header",
     "field-from-central-directory"},
    {"name length past the end", "", true, Copy::Local, 27, 7, true, "runs past the end of the archive",
     "name-length-past-end"},
    {"signature", "", true, Copy::Local, 2, 0, true, "the signature of the local header has a flipped bit",
     "signature-bit-flip"},
    {"central name, top bit", "", true, Copy::Central, kCentralNameAt + 1, 7, true, "the central directory names it",
     "name-kept"},
    {"central name, extension", "", true, Copy::Central, kCentralNameAt + 3, 1, true, "the central directory names it",
     "name-kept"},
    {"central method", "", true, Copy::Central, 10, 1, true, "", ""},
    {"central sizes", "", true, Copy::Central, 24, 5, true, "", ""},
    {"flags bit 0 without a directory", "", false, Copy::Local, 6, 0, true, "the encryption flag is set",
     "encryption-flag-cleared"},
    {"stored size without a directory", "-0", false, Copy::Local, 18, 1, true, "the compressed size of stored data",
     "stored-size-taken"},
    {"extra length without a directory", "", false, Copy::Local, 28, 4, true, "the extra field length",
     "extra-length-bit-flip"},
    {"encrypted in both copies", "-P secret", true, Copy::Local, 4, 0, false, "", ""},
};

class HeaderFlipTest : public testing::TestWithParam<FlipCase> {
protected:
    std::atomic<int> running{1};
};

TEST_P(HeaderFlipTest, SavedByTheCopyTheDataConfirms) {
    const FlipCase& c = GetParam();
    TempDir dir;
    const std::string text = "A line of text that deflate shortens.\n";
    std::string content;
    for (int i = 0; i < 40; ++i)
        content += text;
    WriteFile(dir / "a.txt", content);
    WriteFile(dir / "b.txt", "second\n");
    const CommandResult made =
        RunCommand("cd " + ShellQuote(dir.Path()) + " && zip -q " + c.zipOptions + " made.zip a.txt b.txt");
    ASSERT_EQ(made.status, 0) << made.output;
    std::string bytes = ReadFile(dir / "made.zip");
    const std::size_t central = bytes.find("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    const std::size_t at = (c.copy == Copy::Local ? 0 : central) + c.field;
    bytes[at] = static_cast<char>(bytes[at] ^ (1 << c.bit));
    if (!c.keepCentral)
        bytes.resize(central);
    WriteFile(dir / "in.zip", bytes);

    RecoveryEngine engine(running, nullptr);
    RecoveryRequest request = Request(dir / "in.zip", OutputForm::RecoveredFiles, dir.Path());
    request.jsonReport = true;
    const RecoverySummary summary = engine.Run(request);
    const std::string report = ReadFile(summary.reportPath);
    const auto files =
        Exists(dir / "in_recovered") ? ReadTree(dir / "in_recovered") : std::map<std::string, std::string>();
    const auto saved = files.find("a.txt");
    EXPECT_EQ(saved != files.end() && saved->second == content, c.intact) << report;
    if (c.intact) {
        EXPECT_EQ(files.at("b.txt"), "second\n") << report;
    }
    for (const auto& [name, data] : files)
        EXPECT_TRUE(name == "a.txt" || name == "b.txt") << name << "\n" << report;
    const std::size_t line = report.find("1. ");
    ASSERT_NE(line, std::string::npos) << report;
    const std::string entry = report.substr(line, report.find('\n', line) - line);
    if (*c.reportSays != '\0') {
        EXPECT_NE(entry.find(c.reportSays), std::string::npos) << report;
        const std::string json = ReadFile(summary.jsonReportPath);
        EXPECT_NE(json.find("\"header_note\": [{\"kind\": \""), std::string::npos) << json;
        EXPECT_NE(json.find("\"kind\": \"" + std::string(c.kind) + "\""), std::string::npos) << json;
        EXPECT_NE(json.find(c.reportSays), std::string::npos) << json;
    } else {
        EXPECT_EQ(entry.find("differs from the central directory's"), std::string::npos) << report;
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, HeaderFlipTest, testing::ValuesIn(kCases));

} // namespace
} // namespace zr::recover::test
