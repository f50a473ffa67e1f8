// Many archives side by side under a low open-file limit: as many run at a time as the limit holds, and none fails
// for a file the others hold open.
#include "TestFiles.h"

#include <gtest/gtest.h>

namespace zr::recover::test {
namespace {

TEST(OpenFileLimitTest, ManyJobsFitALowLimit) {
    TempDir dir;
    // Files over 64 KiB, so that extraction keeps each one open while it waits to be named.
    const CommandResult made =
        RunCommand("cd " + ShellQuote(dir.Path()) + " && " + kPython +
                   " -c 'import zipfile\n"
                   "for a in range(40):\n"
                   "  with zipfile.ZipFile(\"a%02d.zip\" % a, \"w\", zipfile.ZIP_DEFLATED) as z:\n"
                   "    for i in range(20):\n"
                   "      z.writestr(\"f%d.txt\" % i, (\"%d %d \" % (a, i)) * 20000)\n'");
    ASSERT_EQ(made.status, 0) << made.output;
    for (const char* command : {"extract", "repair"}) {
        const CommandResult run =
            RunCommand("cd " + ShellQuote(dir.Path()) + " && ulimit -n 64 && " + ShellQuote(ZR_CLI_PATH) + " " +
                       command + " --jobs 64 --quiet --output " + command + " a*.zip");
        EXPECT_EQ(run.status, 0) << command << ": " << run.output;
        EXPECT_EQ(run.output.find("Too many open files"), std::string::npos) << run.output;
    }
    EXPECT_EQ(ReadTree(dir / "extract").size(), 40u * 22u); // per archive a folder, its 20 files and a report
}

} // namespace
} // namespace zr::recover::test
