// What the engine never does: write into the input, replace an existing file, leave a partial file behind after a
// stop; and how it answers inputs and destinations it cannot use.
#include "TestFiles.h"
#include "ZipBuilder.h"
#include "recover/run/RecoveryEngine.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zr::recover::test {
namespace {

// Entries are named file0.bin, file1.bin and so on in order; each byte is computed from its offset
// and the entry index rather than being a constant fill.
std::string Archive(int entries, std::size_t size) {
    ZipBuilder builder;
    for (int i = 0; i < entries; ++i) {
        std::string data(size, '\0');
        for (std::size_t k = 0; k < size; ++k)
            data[k] = static_cast<char>((k * 2654435761u + static_cast<unsigned>(i)) >> 13);
        builder.Add(MakeEntry("file" + std::to_string(i) + ".bin", data, 8));
    }
    return builder.Build(true);
}

// Everything in the folder whose name says it is a temporary file.
bool HasTemporaryFiles(const std::string& folder) {
    // Returns true on the first path holding ".zr-" or ".part" anywhere in it; an empty folder
    // gives false.
    for (const auto& [path, content] : ReadTree(folder))
        if (path.find(".zr-") != std::string::npos || path.find(".part") != std::string::npos)
            return true;
    return false;
}

TEST(OutputSafetyTest, TakenOutputNamesGetTheNextNumberAndStayUntouched) {
    TempDir dir;
    WriteFile(dir / "in.zip", Archive(2, 1000));
    WriteFile(dir / "in_repaired.zip", "mine");
    WriteFile(dir / "in_repair-report.txt", "my notes");
    std::filesystem::create_directory(dir / "in_recovered");
    WriteFile(dir / "in_recovered/file0.bin", "keep");

    // The repaired archive and its report names are both taken, so each gets " (2)"; the checks
    // below show the taken files keep their bytes.
    const RecoverySummary repaired = Recover(dir / "in.zip", OutputForm::RepairedArchive, dir.Path());
    EXPECT_EQ(repaired.outputPath, dir / "in_repaired (2).zip");
    EXPECT_EQ(repaired.reportPath, dir / "in_repair-report (2).txt");
    // The folder "in_recovered" already exists, so extraction gets " (2)", while
    // "in_extract-report.txt" is still free and gets no number.
    const RecoverySummary extracted = Recover(dir / "in.zip", OutputForm::RecoveredFiles, dir.Path());
    EXPECT_EQ(extracted.outputPath, dir / "in_recovered (2)");
    EXPECT_EQ(extracted.reportPath, dir / "in_extract-report.txt") << "each command has its own report name";
    EXPECT_EQ(ReadFile(dir / "in_repaired.zip"), "mine");
    EXPECT_EQ(ReadFile(dir / "in_repair-report.txt"), "my notes");
    // The archive also holds a file0.bin, yet the file already in the old folder keeps its own
    // content.
    EXPECT_EQ(ReadFile(dir / "in_recovered/file0.bin"), "keep");
}

TEST(OutputSafetyTest, TheInputIsNeverWritten) {
    TempDir dir;
    const std::string bytes = Archive(3, 5000);
    WriteFile(dir / "in.zip", bytes);
    // The input is made read-only, and its content and modification time are compared after both a
    // repair and an extraction.
    ASSERT_EQ(::chmod((dir / "in.zip").c_str(), 0444), 0);
    struct stat before {};
    ASSERT_EQ(::stat((dir / "in.zip").c_str(), &before), 0);
    Recover(dir / "in.zip", OutputForm::RepairedArchive, dir.Path());
    Recover(dir / "in.zip", OutputForm::RecoveredFiles, dir.Path());
    struct stat after {};
    ASSERT_EQ(::stat((dir / "in.zip").c_str(), &after), 0);
    EXPECT_EQ(ReadFile(dir / "in.zip"), bytes);
    // Seconds and nanoseconds are both compared, so any write to the input shows, even one that
    // leaves its bytes the same.
    EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
}

// Asks the run to stop when it reaches a given per-mille.
class StopAt : public RecoveryProgress {
public:
    // Holds a reference to the same flag the engine reads, so storing 0 here stops the run from
    // inside a progress callback.
    StopAt(std::atomic<int>& running, int perMille) : m_running(running), m_perMille(perMille) {}
    void OnEntry(std::string_view) override {}
    void OnProgress(int perMille) override {
        // ">=" fires even when no report lands exactly on the threshold; later reports only store
        // 0 again.
        if (perMille >= m_perMille)
            m_running.store(0);
    }

private:
    std::atomic<int>& m_running;
    int m_perMille;
};

RecoverySummary RunUntil(const std::string& archive, OutputForm mode, const std::string& destination, int perMille) {
    // The flag, the stopper and the engine are all locals here, so each outlives the Run call that
    // uses them.
    std::atomic<int> running{1};
    StopAt stopper(running, perMille);
    RecoveryEngine engine(running, &stopper);
    return engine.Run(Request(archive, mode, destination));
}

TEST(OutputSafetyTest, AStoppedRepairLeavesNoArchive) {
    TempDir dir;
    WriteFile(dir / "in.zip", Archive(4, 400000));
    // Four entries of 400000 bytes, stopped at 600 per-mille: no repaired archive may exist, not
    // even a partial or temporary one, yet the report still records the stop.
    const RecoverySummary summary = RunUntil(dir / "in.zip", OutputForm::RepairedArchive, dir.Path(), 600);
    EXPECT_TRUE(summary.stopped);
    EXPECT_TRUE(summary.outputPath.empty());
    EXPECT_FALSE(Exists(dir / "in_repaired.zip"));
    EXPECT_FALSE(HasTemporaryFiles(dir.Path()));
    EXPECT_NE(ReadFile(summary.reportPath).find("Stopped: the run was stopped before the end"), std::string::npos);
}

TEST(OutputSafetyTest, AStoppedExtractKeepsTheFinishedFilesOnly) {
    TempDir dir;
    WriteFile(dir / "in.zip", Archive(4, 400000));
    const RecoverySummary summary = RunUntil(dir / "in.zip", OutputForm::RecoveredFiles, dir.Path(), 600);
    EXPECT_TRUE(summary.stopped);
    const auto tree = ReadTree(dir / "in_recovered");
    // 600 per-mille lies between 500 and 750, the ends of the second and third of four equal
    // entries, so only file0.bin and file1.bin are whole.
    EXPECT_EQ(tree.size(), 2u); // stopped inside the third entry
    EXPECT_TRUE(tree.count("file0.bin") && tree.count("file1.bin"));
    EXPECT_FALSE(HasTemporaryFiles(dir.Path()));
}

struct BadInput {
    const char* label;
    const char* content; // null: no file; "/": a folder
    // The same error is expected from both output forms.
    RecoverError error;
};

class BadInputTest : public testing::TestWithParam<BadInput> {};

TEST_P(BadInputTest, IsRefusedWithItsErrorAndWritesNothing) {
    TempDir dir;
    const std::string path = dir / "in.zip";
    // The null check comes first, since a std::string cannot be built from a null pointer; the
    // folder case is then chosen by comparing text, not by pointer.
    if (GetParam().content != nullptr && std::string(GetParam().content) == "/")
        std::filesystem::create_directory(path);
    else if (GetParam().content != nullptr)
        WriteFile(path, GetParam().content);
    // The destination exists and starts empty, so any file written in it shows up in ReadTree.
    std::filesystem::create_directory(dir / "out");
    for (const OutputForm mode : {OutputForm::RepairedArchive, OutputForm::RecoveredFiles}) {
        const RecoverySummary summary = Recover(path, mode, dir / "out");
        EXPECT_EQ(summary.failure, GetParam().error);
        EXPECT_FALSE(summary.failureMessage.empty());
        EXPECT_TRUE(ReadTree(dir / "out").empty());
    }
}

// The last argument turns each label into the test's name, such as "Missing".
INSTANTIATE_TEST_SUITE_P(Inputs, BadInputTest,
                         testing::Values(BadInput{"Missing", nullptr, RecoverError::ArchiveOpen},
                                         BadInput{"Folder", "/", RecoverError::ArchiveNotFile},
                                         BadInput{"Empty", "", RecoverError::ArchiveEmpty},
                                         BadInput{"NoHeaders", "this is not an archive at all",
                                                  RecoverError::NoEntries}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(OutputSafetyTest, AMissingDestinationIsReported) {
    TempDir dir;
    WriteFile(dir / "in.zip", Archive(1, 10));
    // The destination "nowhere" is never created, and the message must name it.
    const RecoverySummary summary = Recover(dir / "in.zip", OutputForm::RepairedArchive, dir / "nowhere");
    EXPECT_EQ(summary.failure, RecoverError::DestinationOpen);
    EXPECT_NE(summary.failureMessage.find("nowhere"), std::string::npos);
}

TEST(OutputSafetyTest, AnUnwritableDestinationIsReported) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    TempDir dir;
    WriteFile(dir / "in.zip", Archive(1, 10));
    std::filesystem::create_directory(dir / "ro");
    ::chmod((dir / "ro").c_str(), 0555);
    const RecoverySummary summary = Recover(dir / "in.zip", OutputForm::RecoveredFiles, dir / "ro");
    // The folder exists and opens, so the expected error is OutputCreate, not the DestinationOpen
    // of the missing folder.
    EXPECT_EQ(summary.failure, RecoverError::OutputCreate);
}

} // namespace
} // namespace zr::recover::test
