// Archives made by real tools (Info-ZIP zip, Python's zipfile, jar, 7-Zip also as Deflate64, bsdtar), damaged in the
// usual ways: every entry the damage did not touch comes back byte for byte, nothing wrong is saved under a real name,
// and the repaired archive tests clean in unzip, 7-Zip and Python's zipfile.
#include "Compressors.h"
#include "TestFiles.h"
#include "recover/EntryPathMapper.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace zr::recover::test {
namespace {

struct ExpectedEntry {
    std::string name;   // as Python's zipfile reads it
    std::string stored; // the stored bytes
    std::uint16_t flags = 0;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
    bool intact = false;
};

struct Case {
    std::string archive;
    std::vector<ExpectedEntry> entries;
};

const char* const kProducers[] = {
    "zip",      "zipstdin", "zipfz",   "pystored", "pydeflated", "pydeflatestream", "pystoredstream",
    "pybzip2",  "pylzma",   "pyzip64", "jar",      "7z",         "7zdeflate64",     "bsdtar",
    "zipbzip2", "7zbzip2",  "7zlzma",  "7zxz",     "pyzstd"};
const char* const kDamages[] = {"intact",   "cdzeroed", "eocdremoved", "trunc50", "trunc90", "zeros1k", "junk3",
                                "junk1000", "concat",   "bitflip",     "crlf",    "desc4k",  "cutentry"};

std::string PathOf(const ExpectedEntry& entry) {
    const MappedPath mapped = EntryPathMapper::Map(entry.stored, entry.flags, 0);
    std::string path;
    for (const std::string& d : mapped.directories)
        path += d + "/";
    return path + mapped.fileName;
}

std::string FromHex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

class RealToolsTest : public testing::TestWithParam<std::tuple<const char*, const char*>> {
protected:
    // The corpus is made by the recover_corpus test fixture; a run of this program alone makes it itself.
    static void SetUpTestSuite() {
        const std::string corpus = ZR_CORPUS_DIR;
        if (!Exists(corpus + "/manifest.tsv")) {
            const CommandResult made =
                RunCommand(kPython + " " + ShellQuote(std::string(ZR_RECOVER_TEST_DIR) + "/make_damaged_archives.py") +
                           " " + ShellQuote(corpus));
            ASSERT_EQ(made.status, 0) << made.output;
        }
        s_cases = new std::map<std::string, Case>;
        std::istringstream manifest(ReadFile(corpus + "/manifest.tsv"));
        std::string line;
        while (std::getline(manifest, line)) {
            std::istringstream fields(line);
            std::vector<std::string> f(8);
            for (std::string& field : f)
                std::getline(fields, field, '\t');
            Case& c = (*s_cases)[f[0]];
            c.archive = f[1];
            c.entries.push_back({f[2], FromHex(f[3]), static_cast<std::uint16_t>(std::stoul(f[4])),
                                 static_cast<std::uint32_t>(std::stoul(f[5])), std::stoull(f[6]), f[7] == "1"});
        }
    }
    static void TearDownTestSuite() { delete s_cases; }

    const Case& This() const {
        return s_cases->at(std::string(std::get<0>(GetParam())) + "-" + std::get<1>(GetParam()));
    }

    static std::map<std::string, Case>* s_cases;
};

std::map<std::string, Case>* RealToolsTest::s_cases = nullptr;

TEST_P(RealToolsTest, ExtractGivesBackEveryUntouchedFile) {
    const Case& c = This();
    TempDir out;
    const RecoverySummary summary = Recover(c.archive, OutputForm::RecoveredFiles, out.Path());
    ASSERT_EQ(summary.failure, RecoverError::None) << summary.failureMessage;
    // Only damage that loses no entry's bytes may look like a clean run.
    const std::string damage = std::get<1>(GetParam());
    const bool lossless = damage == "intact" || damage == "junk3" || damage == "junk1000" || damage == "concat";
    // A flipped bit or a text-mode transfer may be corrected whole, or not, by method and place.
    if (damage != "bitflip" && damage != "crlf") {
        EXPECT_EQ(summary.Complete(), lossless) << ReadFile(summary.reportPath);
    }
    const auto tree = ReadTree(summary.outputPath);
    std::map<std::string, const ExpectedEntry*> byPath;
    for (const ExpectedEntry& e : c.entries) {
        if (e.name.back() == '/')
            continue;
        byPath[PathOf(e)] = &e;
        if (!e.intact)
            continue;
        const auto saved = tree.find(PathOf(e));
        ASSERT_NE(saved, tree.end()) << e.name << "\n" << ReadFile(summary.reportPath);
        EXPECT_EQ(saved->second.size(), e.size) << e.name;
        EXPECT_EQ(Crc(saved->second), e.crc) << e.name;
    }
    // A text-mode transfer is undone for each of these writers, and the flipped bit that lands in stored data
    // is corrected: every file comes back.
    const std::string producer = std::get<0>(GetParam());
    const std::set<std::string> undone = {
        "zip",     "zipstdin", "zipfz", "pystored", "pydeflated", "pydeflatestream", "pystoredstream",
        "pyzip64", "jar",      "7z",    "bsdtar",   "pybzip2",    "pylzma",          "zipbzip2",
        "7zbzip2", "7zlzma",   "7zxz",  "pyzstd"};
    const std::set<std::string> corrected = {"pystored", "pystoredstream", "pydeflatestream", "7z"};
    if ((damage == "crlf" && undone.count(producer) != 0) || (damage == "bitflip" && corrected.count(producer) != 0)) {
        for (const ExpectedEntry& e : c.entries) {
            if (e.name.back() == '/')
                continue;
            const auto saved = tree.find(PathOf(e));
            ASSERT_NE(saved, tree.end()) << e.name << "\n" << ReadFile(summary.reportPath);
            EXPECT_EQ(Crc(saved->second), e.crc) << e.name;
        }
    }
    for (const auto& [path, content] : tree) {
        if (path.back() == '/' || path.find(" (damaged)") != std::string::npos ||
            path.find(" (unverified)") != std::string::npos)
            continue;
        const auto expected = byPath.find(path);
        ASSERT_NE(expected, byPath.end()) << "unexpected file " << path;
        EXPECT_EQ(Crc(content), expected->second->crc) << "wrong data saved as " << path;
    }
}

TEST_P(RealToolsTest, RepairedArchiveTestsCleanAndHoldsEveryUntouchedEntry) {
    const Case& c = This();
    TempDir out;
    const RecoverySummary summary = Recover(c.archive, OutputForm::RepairedArchive, out.Path());
    ASSERT_EQ(summary.failure, RecoverError::None) << summary.failureMessage;
    if (summary.outputPath.empty()) {
        // Nothing verified, so no archive: right only when the damage touched every entry.
        EXPECT_TRUE(std::none_of(c.entries.begin(), c.entries.end(), [](const ExpectedEntry& e) { return e.intact; }));
        return;
    }
    const std::string repaired = ShellQuote(summary.outputPath);
    // Python's zipfile cannot decode Deflate64, XZ or Zstandard: for those entries it lists the stated CRC, and
    // 7-Zip checks the data below. Reading an entry checks its CRC.
    const CommandResult python = RunCommand(kPython +
                                            " -c 'import sys,zipfile,zlib; z=zipfile.ZipFile(sys.argv[1]); "
                                            "[print(i.filename, i.CRC if i.compress_type in (9, 93, 95) else "
                                            "zlib.crc32(z.read(i))) for i in z.infolist()]' " +
                                            repaired);
    ASSERT_EQ(python.status, 0) << python.output;
    for (const ExpectedEntry& e : c.entries) {
        const std::string line = e.name + " " + std::to_string(e.crc) + "\n";
        if (e.intact) {
            EXPECT_NE(python.output.find(line), std::string::npos) << e.name << " missing";
        }
    }
    std::istringstream listed(python.output);
    for (std::string line; std::getline(listed, line);) {
        const bool known = std::any_of(c.entries.begin(), c.entries.end(), [&](const ExpectedEntry& e) {
            return line == e.name + " " + std::to_string(e.crc);
        });
        EXPECT_TRUE(known) << "unexpected entry " << line;
    }
    // unzip decodes neither 7-Zip's LZMA entries nor XZ or Zstandard ones; 7-Zip no Zstandard.
    const std::string producer = std::get<0>(GetParam());
    if (producer != "7zlzma" && producer != "7zxz" && producer != "pyzstd") {
        const CommandResult unzip = RunCommand("unzip -tq " + repaired);
        EXPECT_EQ(unzip.status, 0) << unzip.output;
    }
    if (producer != "pyzstd") {
        const CommandResult sevenZip = RunCommand("7zz t -bd " + repaired);
        EXPECT_EQ(sevenZip.status, 0) << sevenZip.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, RealToolsTest,
                         testing::Combine(testing::ValuesIn(kProducers), testing::ValuesIn(kDamages)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param);
                         });

} // namespace
} // namespace zr::recover::test
