// The JSON report of repair and extract: strict JSON whatever the names hold, each entry's stored bytes given
// back exactly, and each output path naming the file that holds the entry's data.
#include "TestFiles.h"
#include "ZipBuilder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>

namespace zr::recover::test {
namespace {

// Both paths come from macros given at build time.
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

// Writes each byte as two lowercase digits, high half first, e.g. 0xFF gives "ff", so names
// holding NUL or non-UTF-8 bytes compare exactly.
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
        // The expected report is built in the same order the entries are added, so entry order is
        // part of the check.
        std::string expected = "{\"mode\": \"" + std::string(GetParam()) + "\", \"entries\": [";
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            // Odd indices use ZIP method 8 (deflate) and even ones method 0 (stored), so both
            // paths are covered.
            RawEntry entry = MakeEntry(kNames[i].stored, "content " + std::to_string(i), i % 2 ? 8 : 0);
            // 0x0800 is the ZIP general-purpose bit 11, the flag that marks a name as UTF-8.
            entry.flags = kNames[i].flags;
            builder.Add(entry);
            expected += "{\"stored_hex\": \"" + Hex(kNames[i].stored) + "\", \"status\": \"verified\", " +
                        "\"content_hex\": \"" + Hex(entry.data) + "\"}, ";
        }
        // 4000 stored bytes are more than the 1000 cut off below, so the file's end falls inside
        // this entry's data and it is expected as "damaged".
        const std::string last(4000, 'z');
        builder.Add(MakeEntry("cut.txt", last, 0));
        expected += "{\"stored_hex\": \"" + Hex("cut.txt") + "\", \"status\": \"damaged\", \"content_hex\": \"" +
                    Hex(last) + "\"}]}";
        const std::string bytes = builder.Build(false);
        // Build(false) writes no central directory, so the last 1000 bytes of the file are this
        // entry's data.
        WriteFile(m_dir / "names.zip", bytes.substr(0, bytes.size() - 1000));
        WriteFile(m_dir / "expected.json", expected);
    }

    TempDir m_dir;
};

TEST_P(JsonReportTest, ParsesAndGivesEveryNameAndFileBack) {
    const std::string command = GetParam();
    const CommandResult run = RunCommand(kCli + " " + command + " --report-format json --output " +
                                         ShellQuote(m_dir / "out") + " " + ShellQuote(m_dir / "names.zip"));
    // With one damaged entry the exit status is 1, unlike the 0 of a clean run or the 2 of a
    // refused option.
    EXPECT_EQ(run.status, 1) << run.output;
    // The report name joins the archive's stem, an underscore, the command and "-report"; the text
    // and JSON reports share it and differ only in extension.
    const std::string report = m_dir / ("out/names_" + command + "-report");
    EXPECT_NE(run.output.find("; JSON report: " + report + ".json"), std::string::npos) << run.output;
    EXPECT_TRUE(Exists(report + ".txt"));
    // The Python checker compares the JSON report against expected.json; it passes only with exit
    // status 0 and no output.
    const CommandResult check = RunCommand(kPython + " " + ShellQuote(kChecker) + " " + ShellQuote(report + ".json") +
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
    // Without --output, reports are written beside the archive.
    EXPECT_EQ(RunCommand(kCli + " repair -q --report-format text " + ShellQuote(dir / "a.zip")).status, 0);
    EXPECT_TRUE(Exists(dir / "a_repair-report.txt"));
    EXPECT_FALSE(Exists(dir / "a_repair-report.json"));
    // An unknown format is refused with exit status 2 and names the value it got.
    const CommandResult refused = RunCommand(kCli + " repair --report-format xml " + ShellQuote(dir / "a.zip"));
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.output.find("unknown report format 'xml'"), std::string::npos) << refused.output;
    // A second run finds both names taken: its reports share the number " (2)".
    EXPECT_EQ(RunCommand(kCli + " repair -q --report-format json " + ShellQuote(dir / "a.zip")).status, 0);
    EXPECT_TRUE(Exists(dir / "a_repair-report (2).txt"));
    EXPECT_TRUE(Exists(dir / "a_repair-report (2).json"));
}

enum class JsonDamage { None, DataBit, LfToCrLf, CrLfToLf, LocalCrcBit };

// One row of the table below: the damage to apply and the flattened correction and crc_note
// objects the JSON report must give.
struct CorrectionJsonCase {
    const char* label;
    JsonDamage damage;
    // Written as key=value pairs sorted by key and joined by spaces, matching what the Python
    // snippet prints.
    const char* correction; // the object's fields but its text, sorted, or "null"; {crs}: the content's line ends
    const char* crcNote;
};

// Every field of an object but its text, as key=value sorted by key, then its text on a line of its own.
const char* kFields =
    " -c 'import json,sys\n"
    "e=json.load(open(sys.argv[1]))[\"entries\"][0]\n"
    "for k in (\"correction\",\"crc_note\"):\n"
    "  o=e[k]\n"
    "  print(\"null\" if o is None else \" \".join(f\"{n}={o[n]}\" for n in sorted(o) if n!=\"text\"))\n"
    "  print(\"\" if o is None else o[\"text\"])' ";

class CorrectionJsonTest : public testing::TestWithParam<CorrectionJsonCase> {};

// A correction and a CRC-32 copy one bit off come as objects: their kind, the values that place them, and the
// text report's sentence.
TEST_P(CorrectionJsonTest, GivesTheCorrectionAsValues) {
    const CorrectionJsonCase& c = GetParam();
    TempDir dir;
    std::string content;
    // The number i*7919 % 10007 varies line by line; the CrLfToLf case starts from CRLF line ends,
    // so removing the CRs is the damage there.
    for (int i = 0; content.size() < 3000; ++i)
        content += "line " + std::to_string(i * 7919 % 10007) + (c.damage == JsonDamage::CrLfToLf ? "\r\n" : "\n");
    ZipBuilder builder;
    builder.Add(MakeEntry("a.txt", content, 0));
    std::string bytes = builder.Build(true);
    // Replaces every non-overlapping match from left to right across the whole archive, headers
    // included, not just the data.
    const auto replace = [&bytes](const std::string& from, const std::string& to) {
        std::string out;
        for (std::size_t at = 0; at < bytes.size();)
            if (bytes.compare(at, from.size(), from) == 0) {
                out += to;
                at += from.size();
            } else {
                out += bytes[at++];
            }
        bytes = out;
    };
    // 135 is 30 bytes of fixed local header plus 5 for the name "a.txt" plus 100 into the stored
    // data, so the flip lands in the content.
    if (c.damage == JsonDamage::DataBit)
        bytes[30 + 5 + 100] ^= 0x08; // bit 3 of the byte at offset 135
    else if (c.damage == JsonDamage::LocalCrcBit)
        bytes[14 + 1] ^= 0x08; // bit 11 of the local header's CRC-32
    else if (c.damage == JsonDamage::LfToCrLf)
        replace("\n", "\r\n");
    else if (c.damage == JsonDamage::CrLfToLf)
        replace("\r\n", "\n");
    WriteFile(dir / "in.zip", bytes);

    const CommandResult run = RunCommand(kCli + " repair -q --report-format json --output " + ShellQuote(dir / "out") +
                                         " " + ShellQuote(dir / "in.zip"));
    EXPECT_EQ(run.status, 0) << run.output;
    // The snippet prints four lines: the correction's fields and text, then crc_note's fields and
    // text, with "null" and an empty text for a missing object.
    const CommandResult fields = RunCommand(kPython + kFields + ShellQuote(dir / "out/in_repair-report.json"));
    ASSERT_EQ(fields.status, 0) << fields.output;
    std::istringstream lines(fields.output);
    std::string correction, correctionText, crcNote, crcNoteText;
    std::getline(lines, correction);
    std::getline(lines, correctionText);
    std::getline(lines, crcNote);
    std::getline(lines, crcNoteText);
    std::string expected = c.correction;
    // {crs} becomes the count of '\n' in the content, one per line end whether the lines end in LF
    // or CRLF, e.g. 250 lines give "crs=250".
    if (const std::size_t at = expected.find("{crs}"); at != std::string::npos)
        expected.replace(at, 5, std::to_string(std::count(content.begin(), content.end(), '\n')));
    EXPECT_EQ(correction, expected);
    EXPECT_EQ(crcNote, c.crcNote);
    const std::string text = ReadFile(dir / "out/in_repair-report.txt");
    // Each non-empty text must also appear in the text report right after "; "; a null object
    // gives an empty text and is skipped.
    for (const std::string& sentence : {correctionText, crcNoteText})
        EXPECT_TRUE(sentence.empty() || text.find("; " + sentence) != std::string::npos) << sentence << "\n" << text;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CorrectionJsonTest,
    testing::Values(CorrectionJsonCase{"Undamaged", JsonDamage::None, "null", "null"},
                    CorrectionJsonCase{"DataBit", JsonDamage::DataBit, "bit=3 kind=bit-flip offset=135", "null"},
                    CorrectionJsonCase{"LfToCrLf", JsonDamage::LfToCrLf, "crs={crs} kind=crs-dropped", "null"},
                    CorrectionJsonCase{"CrLfToLf", JsonDamage::CrLfToLf, "crs={crs} kind=crs-restored", "null"},
                    CorrectionJsonCase{"LocalCrcBit", JsonDamage::LocalCrcBit, "null",
                                       "bit=11 confirmed_by=central directory copy=local header "
                                       "kind=crc-copy-bit-flip"}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace zr::recover::test
