// Once the password has opened an entry of an archive, an encrypted entry it fails on is damage: the repaired
// archive leaves it out, so that every entry in it opens. Without a password, encrypted entries are copied as they
// stand and counted apart, never as checked.
#include "TestFiles.h"
#include "recover/PasswordKeeper.h"
#include "recover/run/RecoveryEngine.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <random>

namespace zr::recover::test {
namespace {

const std::string kSecret = "s3cret pass";
constexpr int kFiles = 6;

// Random files, stored as they are (they do not compress): the first two large, so that damage in their middle
// lies in their data; the first entry fails before any other could prove the password.
std::string MakeArchive(const TempDir& dir) {
    std::filesystem::create_directory(dir / "src");
    std::mt19937 rng(23);
    const std::size_t sizes[kFiles] = {150000, 90000, 4000, 3000, 2000, 1000};
    for (int i = 0; i < kFiles; ++i) {
        std::string bytes(sizes[i], '\0');
        for (char& c : bytes)
            c = static_cast<char>(rng());
        WriteFile(dir / ("src/file" + std::to_string(i) + ".bin"), bytes);
    }
    const CommandResult made =
        RunCommand("cd " + ShellQuote(dir / "src") + " && zip -q -e -P '" + kSecret + "' ../plain.zip *");
    EXPECT_EQ(made.status, 0) << made.output;
    return dir / "plain.zip";
}

// 32 bytes changed in the middle of each of the first two entries' data: more than a correction search undoes.
std::string Damaged(std::string bytes) {
    for (const std::size_t at : {60000u, 200000u})
        for (std::size_t i = 0; i < 32; ++i)
            bytes[at + i] = static_cast<char>(bytes[at + i] ^ 0xFF);
    return bytes;
}

RecoverySummary Repair(const std::string& path, const std::string& destination, std::optional<std::string> password,
                       int threads) {
    std::atomic<int> running{1};
    RecoveryEngine engine(running, nullptr, threads);
    RecoveryRequest request = Request(path, OutputForm::RepairedArchive, destination);
    request.jsonReport = true;
    PasswordKeeper passwords(password ? std::optional<Password>(Password(*password)) : std::nullopt);
    request.passwords = &passwords;
    return engine.Run(request);
}

TEST(PasswordProven, EntriesThePasswordFailsOnAreLeftOutOfTheRepair) {
    TempDir dir;
    const std::string plain = MakeArchive(dir);
    WriteFile(dir / "damaged.zip", Damaged(ReadFile(plain)));
    // One thread measures the entries in order, several ahead of the walk in any order: the same outcome.
    for (const int threads : {1, 4}) {
        TempDir out;
        const RecoverySummary repaired = Repair(dir / "damaged.zip", out.Path(), kSecret, threads);
        ASSERT_EQ(repaired.failure, RecoverError::None) << repaired.failureMessage;
        EXPECT_GT(repaired.verified, 0);
        EXPECT_EQ(repaired.damaged, 2);
        EXPECT_EQ(repaired.verified, kFiles - 2);
        EXPECT_EQ(repaired.wrongPassword, 0);
        EXPECT_EQ(repaired.encryptedUnchecked, 0);
        const CommandResult tested = RunCommand("7zz t -bd '-p" + kSecret + "' " + ShellQuote(repaired.outputPath));
        EXPECT_EQ(tested.status, 0) << tested.output;
        const std::string report = ReadFile(repaired.reportPath);
        EXPECT_NE(report.find("damaged: the password that opens other entries of the archive fails on it; left out "
                              "of the repaired archive"),
                  std::string::npos)
            << report;
    }
}

TEST(PasswordProven, WithoutAPasswordEncryptedEntriesAreCountedAsNotChecked) {
    TempDir dir;
    const std::string plain = MakeArchive(dir);
    TempDir out;
    const RecoverySummary repaired = Repair(plain, out.Path(), std::nullopt, 0);
    ASSERT_EQ(repaired.failure, RecoverError::None) << repaired.failureMessage;
    EXPECT_EQ(repaired.verified, 0);
    EXPECT_EQ(repaired.encryptedUnchecked, kFiles);
    EXPECT_FALSE(repaired.Complete());
    const std::string report = ReadFile(repaired.reportPath);
    EXPECT_NE(report.find("Encrypted, not checked: 6 (copied into the repaired archive as they stand"),
              std::string::npos)
        << report;
    EXPECT_NE(ReadFile(repaired.jsonReportPath).find("\"encrypted_not_checked\": 6"), std::string::npos);
    const CommandResult tested = RunCommand("7zz t -bd '-p" + kSecret + "' " + ShellQuote(repaired.outputPath));
    EXPECT_EQ(tested.status, 0) << tested.output;
}

} // namespace
} // namespace zr::recover::test
