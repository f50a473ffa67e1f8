// A disk that fills up mid-run, simulated with a file-size limit in a child process: the run fails with "disk
// full", no partial file is left, and files finished before stay.
#include "TestFiles.h"
#include "ZipBuilder.h"
#include "recover/run/RecoveryEngine.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zr::recover::test {
namespace {

constexpr rlim_t kLimit = 256 * 1024;

// Runs the engine in a child whose files may not grow past limit; returns the failure kind it reported.
RecoverError RunWithFileSizeLimit(const std::string& archive, OutputForm mode, const std::string& destination,
                                  rlim_t limit = kLimit) {
    int pipe[2];
    if (::pipe(pipe) != 0)
        return RecoverError::None;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        std::signal(SIGXFSZ, SIG_IGN); // a write past the limit then fails with EFBIG
        const rlimit bound{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &bound);
        const RecoverySummary summary = Recover(archive, mode, destination);
        const int kind = static_cast<int>(summary.failure);
        (void)!::write(pipe[1], &kind, sizeof kind);
        ::_exit(0);
    }
    ::close(pipe[1]);
    int kind = -1;
    (void)!::read(pipe[0], &kind, sizeof kind);
    ::close(pipe[0]);
    ::waitpid(child, nullptr, 0);
    return static_cast<RecoverError>(kind);
}

// Stored so that the output grows as the input does: small, small, too big, small.
std::string Archive(rlim_t limit = kLimit) {
    ZipBuilder builder;
    const std::size_t sizes[] = {1000, 2000, 2 * limit, 3000};
    for (std::size_t i = 0; i < 4; ++i)
        builder.Add(MakeEntry("f" + std::to_string(i) + ".bin", std::string(sizes[i], char('a' + i)), 0));
    return builder.Build(true);
}

TEST(DiskFullTest, RepairFailsAndLeavesNoArchive) {
    TempDir dir;
    WriteFile(dir / "in.zip", Archive());
    EXPECT_EQ(RunWithFileSizeLimit(dir / "in.zip", OutputForm::RepairedArchive, dir.Path()), RecoverError::DiskFull);
    const auto tree = ReadTree(dir.Path());
    EXPECT_EQ(tree.count("in_repaired.zip"), 0u);
    // Only the input and the report, which says what happened.
    EXPECT_EQ(tree.size(), 2u);
    EXPECT_NE(tree.at("in_repair-report.txt").find("Failed: The disk is full"), std::string::npos);
}

// The file that meets the limit is written as it is decoded (a large one) or held in memory and written under
// its name (a small one): either way it is not left behind.
class ExtractDiskFullTest : public testing::TestWithParam<rlim_t> {};

TEST_P(ExtractDiskFullTest, FailsKeepingTheFilesFinishedBefore) {
    TempDir dir;
    WriteFile(dir / "in.zip", Archive(GetParam()));
    EXPECT_EQ(RunWithFileSizeLimit(dir / "in.zip", OutputForm::RecoveredFiles, dir.Path(), GetParam()),
              RecoverError::DiskFull);
    EXPECT_EQ(ReadTree(dir / "in_recovered"), (std::map<std::string, std::string>{{"f0.bin", std::string(1000, 'a')},
                                                                                  {"f1.bin", std::string(2000, 'b')}}));
}

INSTANTIATE_TEST_SUITE_P(Limits, ExtractDiskFullTest, testing::Values(kLimit, rlim_t{16 * 1024}));

} // namespace
} // namespace zr::recover::test

namespace zr::recover::test {
namespace {

// The entries after the one that met the full disk were never reached: the report says so, and does not call
// them missing from the archive.
TEST(DiskFullTest, EntriesNotReachedAreNotCalledMissing) {
    TempDir dir;
    WriteFile(dir / "in.zip", Archive());
    EXPECT_EQ(RunWithFileSizeLimit(dir / "in.zip", OutputForm::RecoveredFiles, dir.Path()), RecoverError::DiskFull);
    const std::string report = ReadFile(dir / "in_extract-report.txt");
    EXPECT_NE(report.find("f3.bin | not reached: the run stopped (disk full)"), std::string::npos) << report;
    EXPECT_EQ(report.find("Missing:"), std::string::npos) << report;
}

} // namespace
} // namespace zr::recover::test
