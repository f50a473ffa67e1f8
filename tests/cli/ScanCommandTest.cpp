// zip-repair-cli scan run as a process: golden JSON and tables, exit statuses, usage errors.
#include "ZipBytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace zr::test {
namespace {

namespace fs = std::filesystem;

// The child's exit status, or -1 when it did not exit normally, with everything it wrote to stdout
// and stderr.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Reads in binary so bytes outside ASCII compare exactly; a file that cannot be opened gives an
// empty string.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ScanCommand : public testing::Test {
protected:
    void SetUp() override {
        // The folder name joins the process id and the test's name, so tests and parallel runs do
        // not share files; TearDown removes it with everything in it.
        m_dir = fs::temp_directory_path() / ("zr-cli-" + std::to_string(::getpid()) + "-" +
                                             testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Write(const std::string& name, const ZipBytes& zip) {
        std::ofstream(m_dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(zip.bytes.data()), static_cast<std::streamsize>(zip.bytes.size()));
        // Returns the bare name because Run works inside m_dir; the archive field of the JSON then
        // shows just this name.
        return name;
    }

    // Runs the command in the test's folder, in UTC and environment, and collects its output.
    Outcome Run(const std::string& arguments, const std::string& environment = {}) {
        const fs::path out = m_dir / "stdout.txt";
        const fs::path err = m_dir / "stderr.txt";
        // The extra environment goes in as shell assignments before the command, so it reaches
        // only that process; TZ=UTC keeps any time conversion the same on every machine.
        const std::string command = "cd '" + m_dir.string() + "' && TZ=UTC " + environment + " '" +
                                    std::string(ZR_CLI_PATH) + "' " + arguments + " >'" + out.string() + "' 2>'" +
                                    err.string() + "'";
        const int raw = std::system(command.c_str());
        Outcome o;
        // std::system returns a wait status; the exit code is taken only for a normal exit, so a
        // crash gives -1 and fails every status check.
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        o.out = ReadAll(out);
        o.err = ReadAll(err);
        return o;
    }

    fs::path m_dir;
};

// Two entries: one with a quote, a tab and a Latin-1 byte in its name, one written with a data descriptor.
ZipBytes TwoEntries() {
    ZipBytes zip;
    HeaderFields first;
    // Eleven name bytes: the fixed 30-byte header plus the name put the data at 41, and after
    // three data bytes the next header starts at 44.
    first.name = "a\"b\t\xE9/c.txt";
    first.compressedSize = 3;
    first.uncompressedSize = 5;
    // As a DOS date and time these are year 42 after 1980, month 10, day 12 and 14:30:08 (seconds
    // are stored halved), as the advanced output shows.
    first.modDate = 0x554C;
    first.modTime = 0x73C4;
    zip.Header(first);
    zip.Raw("xyz");
    HeaderFields second;
    second.name = "streamed.bin";
    second.method = 8;
    // Flag bit 3 puts the sizes in a descriptor after the data; the 12-byte name puts the data at
    // 86, and four data bytes plus 16 descriptor bytes bring the next header to 106.
    second.flags = 0x0008;
    zip.Header(second);
    zip.Raw("data").Descriptor(4, 9);
    HeaderFields third;
    third.name = "dir/";
    zip.Header(third);
    zip.Fill(10);
    return zip;
}

TEST_F(ScanCommand, StandardJsonWithProgress) {
    const std::string archive = Write("two.zip", TwoEntries());
    const Outcome o = Run("scan --format json --progress " + archive);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "{\"archive\": \"two.zip\", \"mode\": \"standard\", \"result\": true, \"entries\": ["
                     "{\"header_offset\": 0, \"name\": \"a\\\"b\\u0009\xC3\xA9/c.txt\", \"compressed_size\": 3, "
                     "\"uncompressed_size\": 5}, "
                     "{\"header_offset\": 44, \"name\": \"streamed.bin\", \"compressed_size\": 4, "
                     "\"uncompressed_size\": 9}, "
                     "{\"header_offset\": 106, \"name\": \"dir/\", \"compressed_size\": 0, \"uncompressed_size\": 0}], "
                     "\"progress\": [26, 320, 733, 0, 0, 333, 666, 1000]}\n");
}

TEST_F(ScanCommand, AdvancedJson) {
    const std::string archive = Write("two.zip", TwoEntries());
    const Outcome o = Run("scan --mode advanced --format json --progress " + archive);
    EXPECT_EQ(o.status, 0) << o.err;
    // Advanced mode lists two entries, shows the name's slash as a backslash, adds the data
    // offsets 41 and 86, and shows the second entry's zero date as the start of 1980.
    EXPECT_EQ(o.out, "{\"archive\": \"two.zip\", \"mode\": \"advanced\", \"result\": true, \"entries\": ["
                     "{\"header_offset\": 0, \"name\": \"a\\\"b\\u0009\xC3\xA9\\\\c.txt\", \"compressed_size\": 3, "
                     "\"uncompressed_size\": 5, \"date_time\": \"Wednesday, October 12, 2022 02:30:08 PM \", "
                     "\"data_offset\": 41}, "
                     "{\"header_offset\": 44, \"name\": \"streamed.bin\", \"compressed_size\": 4, "
                     "\"uncompressed_size\": 9, \"date_time\": \"Tuesday, January 01, 1980 12:00:00 AM \", "
                     "\"data_offset\": 86}]}\n");
}

TEST_F(ScanCommand, TextTables) {
    const std::string archive = Write("two.zip", TwoEntries());
    Outcome o = Run("scan " + archive);
    EXPECT_EQ(o.status, 0);
    EXPECT_NE(o.out.find("COMPRESSED_SIZE UNCOMPRESSED_SIZE  FILENAME\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("                4                 9  streamed.bin\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("Total number of files found: 3\n"), std::string::npos) << o.out;
    // The bare name works because the command runs in the test's folder.
    o = Run("scan --mode advanced two.zip");
    EXPECT_NE(o.out.find("DATE TIME"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("Wednesday, October 12, 2022 02:30:08 PM"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("Total number of files found: 2\n"), std::string::npos) << o.out;
}

TEST_F(ScanCommand, NothingFoundIsExitOne) {
    ZipBytes junk;
    // A hundred bytes with no header: exit status 1, an empty list, and a single progress report
    // of 1000.
    junk.Fill(100, 'j');
    Write("junk.zip", junk);
    Outcome o = Run("scan --format json --progress junk.zip");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "{\"archive\": \"junk.zip\", \"mode\": \"standard\", \"result\": false, \"entries\": [], "
                     "\"progress\": [1000]}\n");
    o = Run("scan junk.zip");
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.out.find("Recovery process aborted.\n"), std::string::npos);
}

// An archive that cannot be opened, or whose reads fail part way, is said on stderr as repair says it, with exit
// status 3; what was found before the failure is still listed.
TEST_F(ScanCommand, UnreadableArchiveIsExitThree) {
    ZipBytes big = TwoEntries();
    // The five MiB of filler reach past the 4194304-byte limit set below, so reads near the start
    // succeed and later ones fail with EIO.
    big.Fill(5 * 1048576);
    Write("big.zip", big);
    // Under AddressSanitizer the preloaded library comes before its runtime, which it then has to allow.
    const std::string failing = "ZR_FAIL_AFTER=4194304 LD_PRELOAD='" + std::string(ZR_FAILING_READ_PATH) +
                                "' ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\"";
    const char* const readFailed = "zip-repair-cli: big.zip: The archive could not be read. (read failed: Input/output "
                                   "error)\n";
    Outcome o = Run("scan --format json big.zip", failing);
    EXPECT_EQ(o.status, 3);
    // The standard JSON lists no entries here, while the advanced text below still lists
    // streamed.bin.
    EXPECT_EQ(o.out, "{\"archive\": \"big.zip\", \"mode\": \"standard\", \"result\": false, \"entries\": []}\n");
    EXPECT_EQ(o.err, readFailed);
    o = Run("scan --mode advanced big.zip", failing);
    EXPECT_EQ(o.status, 3);
    EXPECT_NE(o.out.find("streamed.bin"), std::string::npos) << "found before the failure: " << o.out;
    EXPECT_NE(o.out.find("Recovery process aborted.\n"), std::string::npos) << o.out;
    EXPECT_EQ(o.err, readFailed);
    // A file that was never written: opening fails, with the same status and its own reason.
    o = Run("scan --mode advanced --format json missing.zip");
    EXPECT_EQ(o.status, 3);
    EXPECT_EQ(o.out, "{\"archive\": \"missing.zip\", \"mode\": \"advanced\", \"result\": false, \"entries\": []}\n");
    EXPECT_EQ(o.err, "zip-repair-cli: missing.zip: The archive could not be read. (cannot open: No such file or "
                     "directory)\n");
}

TEST_F(ScanCommand, UsageErrors) {
    // No archive, an unknown mode, an unknown format, an unknown option, two archives and a mode
    // with no value each give status 2, with the usage on stderr and nothing on stdout.
    for (const char* arguments : {"scan", "scan --mode fast a.zip", "scan --format xml a.zip", "scan --bogus a.zip",
                                  "scan a.zip b.zip", "scan --mode"}) {
        const Outcome o = Run(arguments);
        EXPECT_EQ(o.status, 2) << arguments;
        EXPECT_NE(o.err.find("Usage: zip-repair-cli scan"), std::string::npos) << arguments;
        EXPECT_TRUE(o.out.empty()) << arguments;
    }
    // When asked for, the usage goes to stdout with status 0.
    const Outcome help = Run("scan --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--mode standard|advanced"), std::string::npos);
}

TEST_F(ScanCommand, ArchiveNamedLikeAnOptionAfterDoubleDash) {
    Write("-odd.zip", TwoEntries());
    // The double dash ends the options, so a name starting with a dash is taken as the archive;
    // rfind at position 0 checks that the output begins with it.
    const Outcome o = Run("scan --format json -- -odd.zip");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out.rfind("{\"archive\": \"-odd.zip\"", 0), 0u) << o.out;
}

} // namespace
} // namespace zr::test
