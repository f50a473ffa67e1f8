// How a command-line run ends and what it leaves: Ctrl-C at any moment gives the documented status, a password
// that opens nothing leaves no empty folders, and the JSON report names the program's version and absolute paths.
#include "TestFiles.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace zr::recover::test {
namespace {

// Path of the command-line program under test, taken from the ZR_CLI_PATH macro.
const std::string kCli = ZR_CLI_PATH;

// The archive holds 16 stored entries of 16 << 20 = 16,777,216 random bytes each, 268,435,456
// bytes in all, so extraction has much to write.
TEST(CliRunEndsTest, CtrlCAtAnyMomentExitsWithThree) {
    TempDir dir;
    // Large enough to keep the run busy for a while.
    const CommandResult made =
        RunCommand("cd " + ShellQuote(dir.Path()) + " && " + kPython +
                   " -c 'import os, zipfile\n"
                   "with zipfile.ZipFile(\"big.zip\", \"w\", zipfile.ZIP_STORED) as z:\n"
                   "    for i in range(16): z.writestr(\"f%d.bin\" % i, os.urandom(16 << 20))\n'");
    ASSERT_EQ(made.status, 0) << made.output;
    // From the first moments of the run (the program has just started) to well inside it.
    for (const int delayMs : {40, 100}) {
        const std::string out = dir / ("out" + std::to_string(delayMs));
        // Forked and exec'd directly, not through RunCommand, so the test holds the child's pid to
        // send SIGINT to.
        const pid_t child = ::fork();
        if (child == 0) {
            ::execl(kCli.c_str(), kCli.c_str(), "extract", "-q", "--output", out.c_str(), (dir / "big.zip").c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        ::kill(child, SIGINT);
        int status = 0;
        ::waitpid(child, &status, 0);
        // WIFEXITED is false when SIGINT's default action ended the process, so this checks that
        // the program caught the signal and exited by itself.
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal after " << delayMs << " ms";
        EXPECT_EQ(WEXITSTATUS(status), 3) << delayMs << " ms";
    }
}

TEST(CliRunEndsTest, AWrongPasswordLeavesNoEmptyFolders) {
    TempDir dir;
    std::filesystem::create_directories(dir / "src/docs/deep");
    WriteFile(dir / "src/docs/deep/a.txt", "alpha\n");
    WriteFile(dir / "src/docs/b.txt", "beta\n");
    // zip -e -P right encrypts both files under the password right; the run is then given the file
    // holding wrong.
    const CommandResult made =
        RunCommand("cd " + ShellQuote(dir / "src") + " && zip -q -r -e -P right ../locked.zip docs");
    ASSERT_EQ(made.status, 0) << made.output;
    WriteFile(dir / "wrong.txt", "wrong\n");
    const CommandResult run = RunCommand(kCli + " extract -q --password-file " + ShellQuote(dir / "wrong.txt") +
                                         " --output " + ShellQuote(dir / "out") + " " + ShellQuote(dir / "locked.zip"));
    EXPECT_EQ(run.status, 1) << run.output;
    // The expected map takes the report's content from the file itself, so only which paths exist
    // under out is compared: the report alone.
    EXPECT_EQ(ReadTree(dir / "out"),
              (std::map<std::string, std::string>{
                  {"locked_extract-report.txt", ReadFile(dir / "out/locked_extract-report.txt")}}));
}

TEST(CliRunEndsTest, TheJsonReportNamesTheVersionAndAbsolutePaths) {
    TempDir dir;
    const CommandResult made =
        RunCommand("cd " + ShellQuote(dir.Path()) + " && " + kPython +
                   " -c 'import zipfile\n"
                   "with zipfile.ZipFile(\"a.zip\", \"w\") as z: z.writestr(\"x.txt\", \"x\")\n'");
    ASSERT_EQ(made.status, 0) << made.output;
    const std::string version = RunCommand(kCli + " --version").output;
    // The version line must start with the program's name and a space, 15 characters that the
    // comparison below strips.
    ASSERT_EQ(version.rfind("zip-repair-cli ", 0), 0u) << version;
    for (const char* command : {"repair", "extract"}) {
        // Run from the folder with a relative out and a.zip, so absolute paths in the report show
        // that the program resolved them.
        const CommandResult run = RunCommand("cd " + ShellQuote(dir.Path()) + " && " + kCli + " " + command +
                                             " -q --report-format json --output out a.zip");
        ASSERT_EQ(run.status, 0) << run.output;
        const CommandResult fields =
            RunCommand(kPython +
                       " -c 'import json, sys; r = json.load(open(sys.argv[1]))\n"
                       "print(r[\"program_version\"]); print(r[\"archive\"]); print(r[\"summary\"][\"output\"])\n"
                       "print(r[\"entries\"][0][\"output\"])' " +
                       ShellQuote(dir / ("out/a_" + std::string(command) + "-report.json")));
        // A JSON null in the entry's output prints as None from Python.
        const bool repair = std::string(command) == "repair";
        // version.substr(15) keeps the version text with its own newline, which ends the first
        // printed line.
        EXPECT_EQ(fields.output, version.substr(15) + dir / "a.zip" + "\n" +
                                     dir / (repair ? "out/a_repaired.zip" : "out/a_recovered") + "\n" +
                                     (repair ? std::string("None") : dir / "out/a_recovered/x.txt") + "\n")
            << command;
    }
}

} // namespace
} // namespace zr::recover::test
