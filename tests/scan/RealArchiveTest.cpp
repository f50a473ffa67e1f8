// Intact archives made by Info-ZIP zip, Python's zipfile and jar: both scans find what the archives list.
#include "ScanRuns.h"

#include "ScanRecorder.h"
#include "scan/AdvancedScan.h"
#include "scan/Zip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace zr::test {
namespace {

namespace fs = std::filesystem;

// One row of listing.tsv: the archive's own record of an entry, plus the sizes found in its local
// header.
struct Listed {
    std::string name;
    std::int64_t compressed;
    std::int64_t uncompressed;
    std::int64_t headerOffset;
    int flags;
    bool last;
    std::int64_t localCompressed; // as written in the local header
    std::int64_t localUncompressed;

    // The sizes live only in the descriptor when flag bit 3 is set and the local header holds zero
    // for both.
    bool DescriptorHoldsSizes() const { return (flags & 8) && localCompressed == 0 && localUncompressed == 0; }
};

// Names arrive hex-encoded, so a name with spaces or odd bytes does not break the whitespace-split
// row. A trailing odd digit is dropped.
std::string FromHex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Widens every byte, with no stop at a zero byte, which is enough for the listed names.
std::u16string Widened(const std::string& raw) {
    std::u16string text;
    for (unsigned char c : raw)
        text.push_back(c);
    return text;
}

class RealArchives : public testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = fs::temp_directory_path() / ("zr-real-" + std::to_string(::getpid()));
        fs::create_directories(s_dir);
        // The script writes the archives and listing.tsv into the per-process directory.
        const std::string command =
            "'" + std::string(ZR_PYTHON3) + "' '" + ZR_REAL_ARCHIVE_SCRIPT + "' '" + s_dir.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream listing(s_dir / "listing.tsv");
        std::string line;
        while (std::getline(listing, line)) {
            std::istringstream fields(line);
            std::string archive, hex;
            Listed e;
            // Fields follow the column order of listing.tsv. The archive file name is the first
            // column.
            fields >> archive >> hex >> e.compressed >> e.uncompressed >> e.headerOffset >> e.flags >> e.last >>
                e.localCompressed >> e.localUncompressed;
            e.name = FromHex(hex);
            // The map orders archives by file name, while entries keep their listing order, which
            // is the order the scans report them in.
            s_archives[archive].push_back(e);
        }
    }
    static void TearDownTestSuite() { fs::remove_all(s_dir); }

    static inline fs::path s_dir;
    static inline std::map<std::string, std::vector<Listed>> s_archives;
};

TEST_F(RealArchives, StandardScanReportsEveryListedEntry) {
    // Guards against a script that produced no archives, which would make the loops below pass
    // vacuously.
    ASSERT_GE(s_archives.size(), 10u);
    for (const auto& [archive, listed] : s_archives) {
        // A nonzero value keeps the scan running. The scan stops once the value is zero.
        std::atomic<int> running{1};
        ScanRecorder recorder;
        Zip zip(running);
        // The recorder collects the entry and progress callbacks the scan sends to its target.
        zip.m_hWndTarget = &recorder;
        ASSERT_TRUE(zip.ScanArchive((s_dir / archive).string()).Found()) << archive;
        const std::vector<ScanEntryInfo> found = recorder.Entries();
        ASSERT_EQ(found.size(), listed.size()) << archive;
        for (std::size_t i = 0; i < listed.size(); ++i) {
            const Listed& e = listed[i];
            EXPECT_EQ(found[i].nHeaderOffset, e.headerOffset) << archive;
            EXPECT_EQ(found[i].strFileName, Widened(e.name)) << archive << " " << e.name;
            // Sizes in a local header that also has a descriptor win; the last entry written with a descriptor has
            // no next header to take its sizes from.
            if ((e.flags & 8) && (!e.DescriptorHoldsSizes() || e.last)) {
                // Here the expected sizes are the ones written in the local header.
                EXPECT_EQ(found[i].nCompressedSize, e.localCompressed) << archive << " " << e.name;
                EXPECT_EQ(found[i].nUncompressedSize, e.localUncompressed) << archive << " " << e.name;
                continue;
            }
            EXPECT_EQ(found[i].nCompressedSize, e.compressed) << archive << " " << e.name;
            EXPECT_EQ(found[i].nUncompressedSize, e.uncompressed) << archive << " " << e.name;
        }
        // A completed scan ends by reporting 1000, the full scale.
        EXPECT_EQ(recorder.Progress().back(), 1000);
    }
}

TEST_F(RealArchives, AdvancedScanRecordsEveryEntryWithData) {
    for (const auto& [archive, listed] : s_archives) {
        std::vector<RecoveredEntry> found;
        ASSERT_TRUE(ScanArchiveAdvanced((s_dir / archive).string(), found).Found()) << archive;
        std::vector<Listed> expected;
        // Sizes in a local header that also has a descriptor win over the descriptor's.
        for (Listed e : listed) {
            // Unlike the standard scan, there is no exception for the last entry, because the
            // advanced scan searches forward for its descriptor.
            if ((e.flags & 8) && !e.DescriptorHoldsSizes()) {
                e.compressed = e.localCompressed;
                e.uncompressed = e.localUncompressed;
            }
            // Entries with both sizes zero, such as folders and empty files, are not recorded by
            // the advanced scan.
            if (e.compressed != 0 || e.uncompressed != 0)
                expected.push_back(e);
        }
        ASSERT_EQ(found.size(), expected.size()) << archive;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            std::string name = expected[i].name;
            // The advanced scan stores names with backslashes, so the expected name is converted
            // the same way.
            std::replace(name.begin(), name.end(), '/', '\\');
            EXPECT_EQ(found[i].nHeaderOffset, expected[i].headerOffset) << archive;
            EXPECT_EQ(Text(found[i].szFileName), Narrow(Widened(name))) << archive;
            EXPECT_EQ(found[i].nCompressedSize, expected[i].compressed) << archive << " " << name;
            EXPECT_EQ(found[i].nUncompressedSize, expected[i].uncompressed) << archive << " " << name;
        }
    }
}

} // namespace
} // namespace zr::test
