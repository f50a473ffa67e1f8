// zip-repair-cli repair and extract as a user runs them: summary lines, messages and exit statuses.
#include "TestFiles.h"
#include "ZipBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zr::recover::test {
namespace {

// Path of the command-line program, from the ZR_CLI_PATH macro.
const std::string kCli = ZR_CLI_PATH;

class CliTest : public testing::Test {
protected:
    // Builds the fixture's two archives afresh in each test's own TempDir: good.zip, which tests
    // read intact, and cut.zip, whose bytes lose their last 100.
    void SetUp() override {
        ZipBuilder good;
        good.Add(MakeEntry("a.txt", "alpha", 8));
        good.Add(MakeEntry("b.txt", "beta", 0));
        WriteFile(m_dir / "good.zip", good.Build(true));
        ZipBuilder cut;
        cut.Add(MakeEntry("a.txt", "alpha", 0));
        // 1000 bytes, so the 100 removed fall inside b.txt's data: the extract test expects 900
        // 'b' bytes back, so the Build(false) output ends with that data.
        cut.Add(MakeEntry("b.txt", std::string(1000, 'b'), 0));
        const std::string bytes = cut.Build(false);
        WriteFile(m_dir / "cut.zip", bytes.substr(0, bytes.size() - 100));
    }

    // Joins the arguments into one shell command; callers quote paths with ShellQuote.
    CommandResult Cli(const std::string& arguments) { return RunCommand(kCli + " " + arguments); }

    TempDir m_dir;
};

// With no --output, both the repaired archive and the report are written beside the input, named
// from its stem.
TEST_F(CliTest, RepairWritesBesideTheArchiveAndSaysWhat) {
    const CommandResult result = Cli("repair " + ShellQuote(m_dir / "good.zip"));
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output, m_dir / "good.zip" +
                                 ": 2 verified, 0 not verified, 0 damaged, 0 left out; repaired "
                                 "archive: " +
                                 m_dir / "good_repaired.zip" + "; report: " + m_dir / "good_repair-report.txt" + "\n");
    EXPECT_TRUE(Exists(m_dir / "good_repaired.zip"));
}

// The output folder is made when missing.
TEST_F(CliTest, ExtractIntoAnOutputFolderReportsDamageWithStatusOne) {
    // Two archives after the options; the folder out does not exist yet.
    const CommandResult result = Cli("extract --output " + ShellQuote(m_dir / "out") + " " +
                                     ShellQuote(m_dir / "cut.zip") + " " + ShellQuote(m_dir / "good.zip"));
    // Status 1 because cut.zip is damaged, though good.zip is whole: the worse outcome sets the
    // status.
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_NE(result.output.find(
                  "cut.zip: 1 verified, 0 not verified, 1 damaged, 0 left out; diagnosis: truncated; folder: "),
              std::string::npos)
        << result.output;
    // The damaged entry keeps its extension after the (damaged) marker; 1000 - 100 = 900 bytes
    // survive the cut.
    EXPECT_EQ(ReadFile(m_dir / "out/cut_recovered/b (damaged).txt"), std::string(1000 - 100, 'b'));
    EXPECT_EQ(ReadFile(m_dir / "out/good_recovered/a.txt"), "alpha");
}

// Archives run side by side still report in the order given, each with its own output, and the worst status wins.
TEST_F(CliTest, ParallelJobsReportInInputOrder) {
    // Three jobs for six archives, so more than one runs at once and finishing order can differ
    // from input order.
    std::string arguments = "repair --jobs 3 -o " + ShellQuote(m_dir / "out");
    std::string expected;
    for (int i = 0; i < 6; ++i) {
        // Even indexes copy good.zip and odd ones cut.zip: good0, cut1, good2, cut3, good4, cut5.
        const std::string name = (i % 2 == 0 ? "good" : "cut") + std::to_string(i) + ".zip";
        std::filesystem::copy_file(m_dir / (i % 2 == 0 ? "good.zip" : "cut.zip"), m_dir / name);
        arguments += " " + ShellQuote(m_dir / name);
        expected += m_dir / name + ": ";
    }
    const CommandResult result = Cli(arguments);
    EXPECT_EQ(result.status, 1) << result.output;
    std::string order;
    // Collects, in output order, each line's text from the folder path through the first ': ';
    // jumping to the line end skips further mentions of the folder on that line, and a find from
    // npos ends the loop.
    for (std::size_t at = 0; (at = result.output.find(m_dir.Path(), at)) != std::string::npos;) {
        const std::size_t colon = result.output.find(": ", at);
        order += result.output.substr(at, colon + 2 - at);
        at = result.output.find('\n', at);
    }
    EXPECT_EQ(order, expected) << result.output;
    // After several archives one line sorts each into one outcome, in the words the window program uses.
    EXPECT_NE(result.output.find("\narchives: 6; saved whole 3, saved with damage 3\n"), std::string::npos)
        << result.output;
    // With -o, each output takes its input's name, as good4 and cut5 show here.
    EXPECT_TRUE(Exists(m_dir / "out/good4_repaired.zip"));
    EXPECT_TRUE(Exists(m_dir / "out/cut5_repaired.zip"));
}

TEST_F(CliTest, JobsMustBeAWholeNumberInRange) {
    // 0 and 257 lie just outside 1 to 256; -1, x and the empty value are refused the same way.
    for (const char* jobs : {"0", "-1", "x", "257", ""}) {
        const CommandResult result = Cli("extract --jobs=" + std::string(jobs) + " " + ShellQuote(m_dir / "good.zip"));
        EXPECT_EQ(result.status, 2) << jobs;
        EXPECT_NE(result.output.find("--jobs needs a number from 1 to 256"), std::string::npos) << result.output;
    }
    // -j as the last word has no value to take.
    EXPECT_EQ(Cli("extract -j").status, 2);
}

// A damaged entry left unsearched is counted in the summary, with the way to search longer.
TEST_F(CliTest, SearchTimeBoundsTheSearchesAndIsSaid) {
    ZipBuilder builder;
    builder.Add(MakeEntry("a.txt", "a few words of text\n", 0));
    std::string bytes = builder.Build(true);
    // 30 is the fixed part of a ZIP local file header and 5 the length of a.txt, so the flipped
    // bit, value 4, sits 2 bytes past the name's end.
    bytes[30 + 5 + 2] ^= 0x04;
    WriteFile(m_dir / "flip.zip", bytes);
    // With zero seconds of search, the damaged entry is counted as not searched and the run ends
    // with 1.
    const CommandResult none =
        Cli("extract --search-time 0 -o " + ShellQuote(m_dir / "none") + " " + ShellQuote(m_dir / "flip.zip"));
    EXPECT_EQ(none.status, 1) << none.output;
    EXPECT_NE(none.output.find("  1 damaged entry was not searched, as the run's searches for corrections had spent "
                               "their time; to search longer, run again with --search-time SECONDS"),
              std::string::npos)
        << none.output;
    const CommandResult unlimited =
        Cli("extract --search-time=unlimited -o " + ShellQuote(m_dir / "all") + " " + ShellQuote(m_dir / "flip.zip"));
    // With no limit the search corrects the flipped bit, so every entry verifies and the status is
    // 0.
    EXPECT_EQ(unlimited.status, 0) << unlimited.output;
    // A negative, a non-number, a fraction and a too-large count are all usage errors.
    for (const char* time : {"-1", "x", "1.5", "123456789"}) {
        const CommandResult result =
            Cli("extract --search-time=" + std::string(time) + " " + ShellQuote(m_dir / "flip.zip"));
        EXPECT_EQ(result.status, 2) << time;
        EXPECT_NE(result.output.find("--search-time needs a whole number of seconds or 'unlimited'"), std::string::npos)
            << result.output;
    }
}

TEST_F(CliTest, QuietPrintsNothingButErrors) {
    EXPECT_EQ(Cli("repair -q " + ShellQuote(m_dir / "good.zip")).output, "");
    const CommandResult missing = Cli("repair --quiet " + ShellQuote(m_dir / "missing.zip"));
    // A missing archive gives 3 and, quiet or not, one error line with the system's reason in
    // parentheses.
    EXPECT_EQ(missing.status, 3);
    EXPECT_EQ(missing.output, "zip-repair-cli: " + m_dir / "missing.zip" +
                                  ": The archive could not be opened. (No such file or directory)\n");
}

TEST_F(CliTest, AnArchiveThatCannotBeProcessedOutweighsDamage) {
    // Plain text, so no ZIP entries can be found in it.
    WriteFile(m_dir / "text.zip", "no archive here");
    const CommandResult result = Cli("extract " + ShellQuote(m_dir / "cut.zip") + " " + ShellQuote(m_dir / "text.zip"));
    // The 3 for the failed archive outranks the 1 that cut.zip alone would give.
    EXPECT_EQ(result.status, 3);
    EXPECT_NE(result.output.find("text.zip: No ZIP entries were found in the archive."), std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("archives: 2; saved with damage 1, failed 1\n"), std::string::npos) << result.output;
}

// Entries that the archive shows were there but are gone make a run that is not clean, even when every entry
// that is left verifies.
TEST_F(CliTest, LostEntriesMakeTheRunNotClean) {
    ZipBuilder builder;
    builder.Add(MakeEntry("a.txt", "alpha", 8));
    builder.Add(MakeEntry("b.txt", "beta", 8));
    const std::string whole = builder.Build(true);
    // Cut exactly at the second entry's local header: a.txt stays whole, and b.txt is gone with no
    // damaged bytes to find.
    WriteFile(m_dir / "boundary.zip", whole.substr(0, static_cast<std::size_t>(builder.HeaderOffsets()[1])));
    // The last part of a split archive alone: it still holds the whole central directory.
    const CommandResult made =
        RunCommand("cd " + ShellQuote(m_dir.Path()) + " && head -c 200000 /dev/urandom > big.bin" +
                   " && echo small > small.txt && zip -q -s 64k split.zip big.bin small.txt && rm split.z0*");
    ASSERT_EQ(made.status, 0) << made.output;

    const CommandResult cut = Cli("extract " + ShellQuote(m_dir / "boundary.zip"));
    // Status 1 though the only entry found verifies: the early end alone makes the run not clean.
    EXPECT_EQ(cut.status, 1) << cut.output;
    EXPECT_NE(cut.output.find("boundary.zip: 1 verified, 0 not verified, 0 damaged, 0 left out"), std::string::npos)
        << cut.output;
    EXPECT_NE(cut.output.find("the archive ends early: entries after the end of the data may be lost"),
              std::string::npos)
        << cut.output;

    const CommandResult split = Cli("repair " + ShellQuote(m_dir / "split.zip"));
    EXPECT_EQ(split.status, 1) << split.output;
    // The central directory names big.bin and small.txt; only small.txt is found in this part.
    EXPECT_NE(split.output.find("missing: 1 of the 2 entries its central directory names"), std::string::npos)
        << split.output;
    EXPECT_NE(split.output.find("looks like one part of a split archive, but no other part was found beside it "
                                "(looked for split.z01 \u2026 split.z03, split.zip)"),
              std::string::npos)
        << split.output;
    const std::string report = ReadFile(m_dir / "split_repair-report.txt");
    EXPECT_NE(report.find("Missing: 1 entries it names were not found in the data:\n  big.bin\n"), std::string::npos)
        << report;
}

// A named pipe would block the open for ever: it is refused at once, like any file that is not a regular one.
TEST_F(CliTest, AnInputThatIsNotARegularFileIsRefused) {
    // mkfifo makes a named pipe; . is a directory, the other kind of non-regular input tried.
    ASSERT_EQ(RunCommand("mkfifo " + ShellQuote(m_dir / "pipe.zip")).status, 0);
    for (const char* name : {"pipe.zip", "."}) {
        // timeout 20 ends a run that blocks, and its status would then not be the 3 expected.
        const CommandResult result = RunCommand("timeout 20 " + kCli + " extract " + ShellQuote(m_dir / name));
        EXPECT_EQ(result.status, 3) << name;
        EXPECT_NE(result.output.find("The archive is not a regular file."), std::string::npos) << result.output;
    }
}

TEST_F(CliTest, UsageErrorsExitWithTwo) {
    // No archive, --output with no value, an unknown option, and an empty joined --output.
    for (const char* arguments : {"repair", "repair --output", "extract --bogus x.zip", "repair --output= x.zip"}) {
        const CommandResult result = Cli(arguments);
        EXPECT_EQ(result.status, 2) << arguments;
        EXPECT_NE(result.output.find("Usage: zip-repair-cli"), std::string::npos) << arguments;
    }
    // --help after a command exits 0 and prints the exit status table.
    const CommandResult help = Cli("extract --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("Exit status: 0 every entry verified"), std::string::npos);
}

// One row of the table test below; label becomes the test's name.
struct CommandLineCase {
    const char* label;
    const char* arguments; // run in the test's folder, which holds good.zip
    int status;
    const char* says; // in the output
    const char* made; // a file or folder the run writes; null: none looked for
};

// Joins the fixture, so good.zip is already in the folder, with a case from the table.
class CliCommandLineTest : public CliTest, public testing::WithParamInterface<CommandLineCase> {};

// Every command reads "--option VALUE" and "--option=VALUE" alike, with options before or after the archives, and
// says what is wrong with a command line before its usage.
TEST_P(CliCommandLineTest, OneGrammarForEveryCommand) {
    const CommandLineCase& c = GetParam();
    // Changes into the test's folder so that the relative good.zip and out resolve there, as does
    // c.made below.
    const CommandResult result = RunCommand("cd " + ShellQuote(m_dir.Path()) + " && " + kCli + " " + c.arguments);
    EXPECT_EQ(result.status, c.status) << result.output;
    EXPECT_NE(result.output.find(c.says), std::string::npos) << result.output;
    if (c.made != nullptr) {
        EXPECT_TRUE(Exists(m_dir / c.made)) << c.made;
    }
}

// The name generator uses each label as the test's name, so labels must be unique and fit gtest's
// name rules. An empty says, as in repairJoined, is found in any output. archiveLikeAnOption shows
// that after -- the word -q is an archive that cannot be opened, while good.zip is still repaired.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliCommandLineTest,
    testing::Values(
        CommandLineCase{"scanJoined", "scan --mode=advanced --format=json good.zip", 0,
                        R"({"archive": "good.zip", "mode": "advanced", "result": true)", nullptr},
        CommandLineCase{"scanOptionsAfter", "scan good.zip --format json --mode advanced", 0,
                        R"({"archive": "good.zip", "mode": "advanced")", nullptr},
        CommandLineCase{"extractJoined", "extract good.zip --output=out", 0, "good.zip: 2 verified",
                        "out/good_recovered/a.txt"},
        CommandLineCase{"extractShort", "extract -o out -j 2 good.zip", 0, "; folder: out/good_recovered",
                        "out/good_recovered/b.txt"},
        CommandLineCase{"repairJoined", "repair --jobs=2 --report-format=json --quiet good.zip", 0, "",
                        "good_repair-report.json"},
        CommandLineCase{"repairSpaced", "repair --output out --report-format json good.zip", 0,
                        "; JSON report: out/good_repair-report.json", "out/good_repaired.zip"},
        CommandLineCase{"archiveLikeAnOption", "repair -o out -- good.zip -q", 3,
                        "zip-repair-cli: -q: The archive could not be opened.", "out/good_repaired.zip"},
        CommandLineCase{"scanHelp", "scan -h", 0, "  --mode advanced   thorough search", nullptr},
        CommandLineCase{"repairHelpWithArchive", "repair good.zip --help", 0, "  -o, --output DIR   write into DIR",
                        nullptr},
        CommandLineCase{"scanUnknownValue", "scan --format=xml good.zip", 2,
                        "zip-repair-cli scan: unknown format 'xml' (text or json)\n\nUsage: zip-repair-cli scan ",
                        nullptr},
        CommandLineCase{"scanMissingValue", "scan good.zip --mode", 2,
                        "zip-repair-cli scan: option --mode needs standard or advanced\n", nullptr},
        CommandLineCase{"scanFlagWithValue", "scan --progress=yes good.zip", 2,
                        "zip-repair-cli scan: option --progress takes no value\n", nullptr},
        CommandLineCase{"scanTwoArchives", "scan good.zip -- good.zip", 2,
                        "zip-repair-cli scan: give exactly one archive\n", nullptr},
        CommandLineCase{
            "repairUnknownFormat", "repair --report-format xml good.zip", 2,
            "zip-repair-cli repair: unknown report format 'xml' (text, json or html)\n\nUsage: zip-repair-cli "
            "repair [--output DIR] [--jobs N]",
            nullptr},
        CommandLineCase{"repairMissingFormat", "repair good.zip --report-format", 2,
                        "zip-repair-cli repair: option --report-format needs text, json or html\n", nullptr},
        CommandLineCase{"extractMissingFolder", "extract good.zip -o", 2,
                        "zip-repair-cli extract: option -o needs a folder\n", nullptr},
        CommandLineCase{"extractMissingFile", "extract good.zip --password-file", 2,
                        "zip-repair-cli extract: option --password-file needs a file\n", nullptr},
        CommandLineCase{"extractEmptyFolder", "extract --output= good.zip", 2,
                        "zip-repair-cli extract: the output folder is empty\n", nullptr},
        CommandLineCase{"extractEmptyFile", "extract --password-file= good.zip", 2,
                        "zip-repair-cli extract: the password file is empty\n", nullptr},
        CommandLineCase{"repairFlagWithValue", "repair --quiet=1 good.zip", 2,
                        "zip-repair-cli repair: option --quiet takes no value\n", nullptr},
        CommandLineCase{"repairUnknownJoined", "repair --out=x good.zip", 2,
                        "zip-repair-cli repair: unknown option '--out=x'\n", nullptr},
        CommandLineCase{"repairUnknownShort", "repair -x good.zip", 2, "zip-repair-cli repair: unknown option '-x'\n",
                        nullptr},
        CommandLineCase{"repairOnlyDashes", "repair --", 2, "zip-repair-cli repair: no archive given\n", nullptr}),
    [](const testing::TestParamInfo<CommandLineCase>& info) { return std::string(info.param.label); });

// One row of the password table: passwordFile is the file's content, and saved tells whether
// secret.txt comes out.
struct PasswordCase {
    const char* label;
    const char* passwordFile; // its content; null: no --password-file option at all
    int status;
    const char* says; // in the output
    bool saved;
};

// The fixture's folder receives enc.zip and password.txt for each row.
class CliPasswordTest : public CliTest, public testing::WithParamInterface<PasswordCase> {};

// The password comes from a file, never from the command line; with no terminal on standard input nothing is
// asked, and the run says how to give it.
TEST_P(CliPasswordTest, PasswordFileOpensEncryptedEntries) {
    const PasswordCase& c = GetParam();
    // 4000 bytes of one letter; the content is compared byte for byte when saved.
    WriteFile(m_dir / "secret.txt", std::string(4000, 's'));
    // The password holds a space, so it is single-quoted for the shell.
    ASSERT_EQ(RunCommand("cd " + ShellQuote(m_dir.Path()) + " && zip -q -e -P 'pass word' enc.zip secret.txt").status,
              0);
    std::string option;
    if (c.passwordFile != nullptr) {
        WriteFile(m_dir / "password.txt", c.passwordFile);
        option = "--password-file " + ShellQuote(m_dir / "password.txt") + " ";
    }
    // Standard input comes from /dev/null, so it is no terminal and the run must not wait for a
    // typed password.
    const CommandResult result = Cli("extract " + option + ShellQuote(m_dir / "enc.zip") + " < /dev/null");
    EXPECT_EQ(result.status, c.status) << result.output;
    EXPECT_NE(result.output.find(c.says), std::string::npos) << result.output;
    // The password's text never appears in the output, whichever row runs.
    EXPECT_EQ(result.output.find("pass word"), std::string::npos);
    EXPECT_EQ(Exists(m_dir / "enc_recovered/secret.txt"), c.saved);
    if (c.saved) {
        EXPECT_EQ(ReadFile(m_dir / "enc_recovered/secret.txt"), std::string(4000, 's'));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliPasswordTest,
    testing::Values(PasswordCase{"right", "pass word\n", 0, "1 verified, 0 not verified", true},
                    PasswordCase{"crlfLineEnd", "pass word\r\nsecond line\n", 0, "1 verified", true},
                    PasswordCase{"noLineEnd", "pass word", 0, "1 verified", true},
                    PasswordCase{"wrong", "pass\n", 1, "encrypted entries the password does not open: 1 ", false},
                    PasswordCase{"none", nullptr, 1, "encrypted entries not opened: 1; give their password", false},
                    PasswordCase{"emptyFile", "", 3, "password.txt: the first line is empty", false}),
    [](const testing::TestParamInfo<PasswordCase>& info) { return std::string(info.param.label); });

// Status 3 with only the missing file's name and reason, and no repaired archive written.
TEST_F(CliTest, AMissingPasswordFileStopsBeforeAnyRun) {
    const CommandResult result =
        Cli("repair --password-file " + ShellQuote(m_dir / "nowhere.txt") + " " + ShellQuote(m_dir / "good.zip"));
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.output, "zip-repair-cli: " + m_dir / "nowhere.txt" + ": No such file or directory\n");
    EXPECT_FALSE(Exists(m_dir / "good_repaired.zip"));
}

} // namespace
} // namespace zr::recover::test
