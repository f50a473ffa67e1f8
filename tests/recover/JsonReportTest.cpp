// The JSON report of repair and extract: strict JSON whatever the names hold, each entry's stored bytes given
// back exactly, and each output path naming the file that holds the entry's data.
#include "TestFiles.h"
#include "ZipBuilder.h"

#include <gtest/gtest.h>

namespace zr::recover::test {
namespace {

const std::string kCli = ZR_CLI_PATH;
const std::string kChecker = std::string(ZR_RECOVER_TEST_DIR) + "/check_json_report.py";

struct NamedEntry {
    std::string stored;
    std::uint16_t flags;
};

// Names a script must get back byte for byte: controls, bytes that are not UTF-8, JSON's own special characters.
const std::vector<NamedEntry> kNames = {
    {"plain.txt", 0},
    {std::string("nul\0and\x01\x1F\x7F.txt", 13), 0},
    {"tab\tline\nfeed\r.txt", 0},
    {"bad\xFF\xFE utf8.txt", 0},
    {"flagged\xC3(bad.txt", 0x0800},
    {"caf\xC3\xA9/\xE2\x82\xAC.txt", 0x0800},
    {"quote\"s and 'apostrophes'.txt", 0},
    {"back\\slash\\\\.txt", 0},
    {"../../escape.txt", 0},
    {"\xC2\x85 C1 and \xED\xA0\x80 surrogate.txt", 0},
};

std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        hex += digits[static_cast<unsigned char>(c) >> 4];
        hex += digits[static_cast<unsigned char>(c) & 0x0F];
    }
    return hex;
}

class JsonReportTest : public testing::TestWithParam<const char*> {
protected:
    // Every named entry, then one whose data is cut off by the end of the file.
    void SetUp() override {
        ZipBuilder builder;
        std::string expected = "{\"mode\": \"" + std::string(GetParam()) + "\", \"entries\": [";
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            RawEntry entry = MakeEntry(kNames[i].stored, "content " + std::to_string(i), i % 2 ? 8 : 0);
            entry.flags = kNames[i].flags;
            builder.Add(entry);
            expected += "{\"stored_hex\": \"" + Hex(kNames[i].stored) + "\", \"status\": \"verified\", " +
                        "\"content_hex\": \"" + Hex(entry.data) + "\"}, ";
        }
        const std::string last(4000, 'z');
        builder.Add(MakeEntry("cut.txt", last, 0));
        expected += "{\"stored_hex\": \"" + Hex("cut.txt") + "\", \"status\": \"damaged\", \"content_hex\": \"" +
                    Hex(last) + "\"}]}";
        const std::string bytes = builder.Build(false);
        WriteFile(m_dir / "names.zip", bytes.substr(0, bytes.size() - 1000));
        WriteFile(m_dir / "expected.json", expected);
    }

    TempDir m_dir;
};

TEST_P(JsonReportTest, ParsesAndGivesEveryNameAndFileBack) {
    const std::string command = GetParam();
    const CommandResult run = RunCommand(kCli + " " + command + " --report-format json --output " +
                                         ShellQuote(m_dir / "out") + " " + ShellQuote(m_dir / "names.zip"));
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("; JSON report: " + m_dir / "out/names_recovery-report.json"), std::string::npos)
        << run.output;
    EXPECT_TRUE(Exists(m_dir / "out/names_recovery-report.txt"));
    const CommandResult check =
        RunCommand(kPython + " " + ShellQuote(kChecker) + " " + ShellQuote(m_dir / "out/names_recovery-report.json") +
                   " " + ShellQuote(m_dir / "expected.json"));
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.output, "");
}

INSTANTIATE_TEST_SUITE_P(Commands, JsonReportTest, testing::Values("repair", "extract"));

TEST(JsonReportOption, TextIsTheDefaultAndOtherFormatsAreRefused) {
    TempDir dir;
    ZipBuilder builder;
    builder.Add(MakeEntry("a.txt", "alpha", 8));
    WriteFile(dir / "a.zip", builder.Build(true));
    EXPECT_EQ(RunCommand(kCli + " repair -q --report-format text " + ShellQuote(dir / "a.zip")).status, 0);
    EXPECT_TRUE(Exists(dir / "a_recovery-report.txt"));
    EXPECT_FALSE(Exists(dir / "a_recovery-report.json"));
    const CommandResult refused = RunCommand(kCli + " repair --report-format xml " + ShellQuote(dir / "a.zip"));
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.output.find("unknown report format 'xml'"), std::string::npos) << refused.output;
    // A second run finds both names taken: its reports share the number " (2)".
    EXPECT_EQ(RunCommand(kCli + " repair -q --report-format json " + ShellQuote(dir / "a.zip")).status, 0);
    EXPECT_TRUE(Exists(dir / "a_recovery-report (2).txt"));
    EXPECT_TRUE(Exists(dir / "a_recovery-report (2).json"));
}

} // namespace
} // namespace zr::recover::test
