// Split archives made by zip -s and 7-Zip's volumes, with parts taken away, cut short, zeroed or replaced: every
// file that lies wholly in the parts left comes back byte for byte, nothing that ran into a lost part comes back
// under its plain name, the lost parts are named with what they held, and the repaired archive tests clean.
#include "TestFiles.h"
#include "scan/AdvancedScan.h"
#include "scan/Zip.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>

namespace zr::recover::test {
namespace {

enum class Damage { None, MiddleMissing, FirstMissing, LastMissing, CutShort, Zeroed4k, Fifo };

struct SplitCase {
    const char* label;
    const char* tool; // "zip", "zipstored" or "7z"
    Damage damage;
};

// Files of 20 to 60 KiB, some random (their data stored as is), some text; a set of 64 KiB parts spreads them
// over about eight parts.
std::map<std::string, std::string> Contents() {
    std::map<std::string, std::string> files;
    std::mt19937 random(24);
    for (int i = 0; i < 12; ++i) {
        const std::size_t size = 20000 + (static_cast<std::size_t>(i) * 3517) % 40000;
        std::string bytes(size, '\0');
        if (i % 3 == 0)
            for (std::size_t j = 0; j < size; ++j)
                bytes[j] = static_cast<char>('a' + (j * 7 + static_cast<std::size_t>(i)) % 26);
        else
            for (char& c : bytes)
                c = static_cast<char>(random());
        files["file" + std::to_string(i) + ".bin"] = std::move(bytes);
    }
    return files;
}

// The parts of the set in order, and the one the run is given.
struct MadeSet {
    std::vector<std::string> parts;
    std::string given;
};

MadeSet MakeSet(const TempDir& dir, const std::string& tool, const std::map<std::string, std::string>& files) {
    std::string names;
    for (const auto& [name, bytes] : files) {
        WriteFile(dir / name, bytes);
        names += " " + name;
    }
    const std::string in = "cd " + ShellQuote(dir.Path()) + " && ";
    MadeSet set;
    if (tool == "7z") {
        const CommandResult made = RunCommand(in + "7zz a -bd -tzip -mx=5 -v64k vol.zip" + names);
        EXPECT_EQ(made.status, 0) << made.output;
        for (int i = 1; Exists(dir / ("vol.zip.00" + std::to_string(i))); ++i)
            set.parts.push_back(dir / ("vol.zip.00" + std::to_string(i)));
        set.given = set.parts.front();
    } else {
        const CommandResult made =
            RunCommand(in + "zip -q " + (tool == "zipstored" ? "-0 " : "") + "-s 64k set.zip" + names);
        EXPECT_EQ(made.status, 0) << made.output;
        for (int i = 1; Exists(dir / ("set.z0" + std::to_string(i))); ++i)
            set.parts.push_back(dir / ("set.z0" + std::to_string(i)));
        set.parts.push_back(dir / "set.zip");
        set.given = dir / "set.zip";
    }
    for (const auto& [name, bytes] : files)
        std::filesystem::remove(dir / name);
    return set;
}

// Where each entry lies in the set's stream, from a scan of the whole set: [header, end of data).
std::map<std::string, std::pair<std::int64_t, std::int64_t>> Extents(const std::string& given) {
    std::vector<RecoveredEntry> found;
    EXPECT_TRUE(ScanArchiveAdvanced(given, found).Found());
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> extents;
    for (const RecoveredEntry& entry : found) {
        std::string name;
        for (const char16_t* c = entry.szFileName; *c != 0; ++c)
            name.push_back(static_cast<char>(*c));
        extents[name] = {entry.nHeaderOffset, entry.nDataOffset + entry.nCompressedSize};
    }
    return extents;
}

void PrintTo(const SplitCase& c, std::ostream* out) {
    *out << c.label;
}

class SplitArchiveTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitArchiveTest, EveryFileOutsideTheDamageComesBackAndTheLostPartIsNamed) {
    const SplitCase& c = GetParam();
    const std::string tool = c.tool;
    if (RunCommand(tool == "7z" ? "command -v 7zz" : "command -v zip").status != 0)
        GTEST_SKIP() << tool << " is not installed (scripts/install-deps.sh installs it)";
    TempDir dir;
    const std::map<std::string, std::string> files = Contents();
    const MadeSet set = MakeSet(dir, tool, files);
    ASSERT_GE(set.parts.size(), 5u);
    const auto extents = Extents(set.given);
    ASSERT_EQ(extents.size(), files.size()) << "the whole set lists every file";

    // The damaged part and the stretch of the stream it loses.
    std::vector<std::int64_t> starts{0};
    for (const std::string& part : set.parts)
        starts.push_back(starts.back() + static_cast<std::int64_t>(std::filesystem::file_size(part)));
    std::size_t hit = 0;
    std::int64_t lostFrom = 0, lostTo = 0;
    std::string given = set.given;
    switch (c.damage) {
    case Damage::None:
        break;
    case Damage::MiddleMissing:
    case Damage::Fifo:
        hit = set.parts.size() / 2;
        std::filesystem::remove(set.parts[hit]);
        if (c.damage == Damage::Fifo) {
            ASSERT_EQ(::mkfifo(set.parts[hit].c_str(), 0600), 0);
        }
        break;
    case Damage::FirstMissing:
        hit = 0;
        std::filesystem::remove(set.parts[hit]);
        given = set.parts[1];
        break;
    case Damage::LastMissing:
        hit = set.parts.size() - 1;
        std::filesystem::remove(set.parts[hit]);
        given = set.parts[0];
        break;
    case Damage::CutShort:
        hit = 2;
        std::filesystem::resize_file(set.parts[hit], 30000);
        break;
    case Damage::Zeroed4k: {
        hit = 3;
        std::string bytes = ReadFile(set.parts[hit]);
        std::fill(bytes.begin() + 8192, bytes.begin() + 12288, '\0');
        WriteFile(set.parts[hit], bytes);
        break;
    }
    }
    if (c.damage != Damage::None) {
        lostFrom = starts[hit] + (c.damage == Damage::CutShort ? 30000 : c.damage == Damage::Zeroed4k ? 8192 : 0);
        lostTo = c.damage == Damage::Zeroed4k ? lostFrom + 4096 : starts[hit + 1];
    }

    TempDir out;
    const RecoverySummary extracted = Recover(given, OutputForm::RecoveredFiles, out.Path());
    ASSERT_EQ(extracted.failure, RecoverError::None) << extracted.failureMessage;
    const std::map<std::string, std::string> tree = ReadTree(extracted.outputPath);
    int touched = 0;
    for (const auto& [name, bytes] : files) {
        const auto [from, to] = extents.at(name);
        const bool clear = to <= lostFrom || from >= lostTo;
        touched += clear ? 0 : 1;
        const auto saved = tree.find(name);
        if (clear) {
            ASSERT_NE(saved, tree.end()) << name << " lies outside the damage";
            EXPECT_EQ(saved->second, bytes) << name;
        } else if (saved != tree.end()) {
            ADD_FAILURE() << name << " ran into the damage but was saved under its plain name";
        }
    }
    if (c.damage != Damage::None && c.damage != Damage::LastMissing) {
        EXPECT_GT(touched, 0) << "the damage reaches some file";
    }
    EXPECT_EQ(extracted.verified, static_cast<int>(files.size()) - touched);
    EXPECT_EQ(extracted.Complete(), c.damage == Damage::None);

    // A part lost whole or in part is named; a zeroed block inside a part is damage the part's size cannot show.
    const bool partLost = c.damage != Damage::None && c.damage != Damage::Zeroed4k;
    ASSERT_EQ(extracted.partsLost.size(), partLost ? 1u : 0u);
    if (partLost) {
        const LostPart& lost = extracted.partsLost.front();
        EXPECT_EQ(lost.name, std::filesystem::path(set.parts[hit]).filename().string());
        EXPECT_EQ(lost.place, hit);
        EXPECT_EQ(extracted.partsRead.size(), set.parts.size() - 1);
        if (c.damage == Damage::LastMissing && tool != "7z") {
            EXPECT_EQ(lost.entriesLost, -1) << "the central directory went with the last part";
        } else if (c.damage != Damage::LastMissing) {
            EXPECT_EQ(lost.entriesLost + lost.entriesDamaged, touched);
        }
    } else {
        EXPECT_EQ(extracted.partsRead.size(), set.parts.size());
    }
    // The diagnosis names a part that is not there as such, never as bytes the device could not read.
    std::vector<std::string> kinds;
    for (const DamageFinding& finding : extracted.diagnosis)
        kinds.push_back(finding.kind);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "missing-parts"), partLost ? 1 : 0);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "unreadable-ranges"), 0);
    if (c.damage == Damage::None) {
        EXPECT_TRUE(kinds.empty());
    }

    // The Standard scan's offsets are the set's: a run from them, as the save page makes it, recovers as much.
    const std::atomic<int> running(1);
    Zip zip(running);
    zip.ScanArchive(given);
    TempDir listed;
    EXPECT_EQ(Recover(given, OutputForm::RecoveredFiles, listed.Path(), zip.m_vecHeaderOffsets).verified,
              extracted.verified);

    TempDir repaired;
    const RecoverySummary repair = Recover(given, OutputForm::RepairedArchive, repaired.Path());
    ASSERT_FALSE(repair.outputPath.empty()) << repair.failureMessage;
    EXPECT_EQ(std::filesystem::path(repair.outputPath).filename(),
              tool == "7z" ? "vol_repaired.zip" : "set_repaired.zip");
    EXPECT_EQ(repair.verified, extracted.verified);
    const CommandResult tested = RunCommand("unzip -tq " + ShellQuote(repair.outputPath));
    EXPECT_EQ(tested.status, 0) << tested.output;
}

const SplitCase kCases[] = {
    {"zip_whole", "zip", Damage::None},
    {"zip_middle_missing", "zip", Damage::MiddleMissing},
    {"zip_first_missing", "zip", Damage::FirstMissing},
    {"zip_last_missing", "zip", Damage::LastMissing},
    {"zip_cut_short", "zip", Damage::CutShort},
    {"zip_zeroed_4k", "zip", Damage::Zeroed4k},
    {"zip_part_is_fifo", "zip", Damage::Fifo},
    {"stored_middle_missing", "zipstored", Damage::MiddleMissing},
    {"stored_first_missing", "zipstored", Damage::FirstMissing},
    {"stored_cut_short", "zipstored", Damage::CutShort},
    {"volumes_whole", "7z", Damage::None},
    {"volumes_middle_missing", "7z", Damage::MiddleMissing},
    {"volumes_first_missing", "7z", Damage::FirstMissing},
    {"volumes_last_missing", "7z", Damage::LastMissing},
    {"volumes_cut_short", "7z", Damage::CutShort},
};

INSTANTIATE_TEST_SUITE_P(Sets, SplitArchiveTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.label); });

} // namespace
} // namespace zr::recover::test
