// Entry names become paths inside the output folder, whatever the stored bytes say.
#include "TestFiles.h"
#include "ZipBuilder.h"
#include "recover/EntryPathMapper.h"
#include "recover/run/RecoveryEngine.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace zr::recover::test {
namespace {

// A stored name, its general-purpose flags, and the relative path it must map to.
struct NameCase {
    std::string stored;
    std::uint16_t flags;
    std::string path; // directories joined with "/", a trailing "/" for a folder entry
};

// Puts "/" after each directory, then the file name; a folder entry has an empty file name, so it
// ends in "/", and a name that maps to nothing gives "".
std::string Joined(const MappedPath& mapped) {
    std::string path;
    for (const std::string& d : mapped.directories)
        path += d + "/";
    return path + mapped.fileName;
}

class NameMappingTest : public testing::TestWithParam<NameCase> {};

TEST_P(NameMappingTest, MapsToARelativePathInsideTheFolder) {
    // The 7 is the number used to name entries left with no usable name, as "unnamed-7".
    EXPECT_EQ(Joined(EntryPathMapper::Map(GetParam().stored, GetParam().flags, 7)), GetParam().path);
}

// Leading "..", roots and drive prefixes are dropped, backslashes split folders, and control bytes
// become "_"; the 300-character name is cut to 251 characters plus ".txt", 255 bytes in all.
INSTANTIATE_TEST_SUITE_P(
    Names, NameMappingTest,
    testing::Values(NameCase{"plain.txt", 0, "plain.txt"}, NameCase{"a/b/c.txt", 0, "a/b/c.txt"},
                    NameCase{"a\\b\\c.txt", 0, "a/b/c.txt"}, NameCase{"../../etc/passwd", 0, "etc/passwd"},
                    NameCase{"a/../../b", 0, "a/b"}, NameCase{"/abs/x", 0, "abs/x"}, NameCase{"//x", 0, "x"},
                    NameCase{"C:\\Windows\\x.dll", 0, "Windows/x.dll"}, NameCase{"c:x.txt", 0, "x.txt"},
                    NameCase{"./a/./b", 0, "a/b"}, NameCase{"dir/", 0, "dir/"}, NameCase{"../", 0, ""},
                    NameCase{"", 0, "unnamed-7"}, NameCase{"..", 0, "unnamed-7"}, NameCase{"/", 0, ""},
                    NameCase{std::string("a\x01"
                                         "b\x7F"
                                         "c\n",
                                         6),
                             0, "a_b_c_"},
                    NameCase{std::string("nul\0x", 5), 0, "nul_x"},
                    NameCase{"caf\xC3\xA9.txt", 0, "caf\xC3\xA9.txt"},      // UTF-8 without the flag
                    NameCase{"caf\x82.txt", 0, "caf\xC3\xA9.txt"},          // code page 437
                    NameCase{"caf\x82.txt", 0x0800, "caf\xEF\xBF\xBD.txt"}, // flagged UTF-8 that is not
                    NameCase{"x\xC2\x85y", 0x0800, "x_y"},                  // a C1 control character
                    NameCase{std::string(300, 'n') + ".txt", 0, std::string(251, 'n') + ".txt"}));

// Names that climb out, are absolute, use drive letters or backslashes, are empty, or repeat must
// all end up under in_recovered.
TEST(NamesTest, HostileNamesAllLandInsideTheOutputFolder) {
    TempDir dir;
    const std::vector<std::string> names = {
        "../escape.txt", "/etc/abs.txt", "C:\\drive.txt", "..\\..\\back.txt", "sub\\win.txt", "sub/../../x.txt", "",
        "same.txt",      "same.txt",     "Same.txt"};
    ZipBuilder builder;
    for (std::size_t i = 0; i < names.size(); ++i)
        builder.Add(MakeEntry(names[i], "content " + std::to_string(i), 8));
    WriteFile(dir / "in.zip", builder.Build(false));
    std::filesystem::create_directory(dir / "out");

    const RecoverySummary summary = Recover(dir / "in.zip", OutputForm::RecoveredFiles, dir / "out");
    EXPECT_EQ(summary.verified, 10);
    // The empty name is the seventh entry (index 6) and becomes "unnamed-7", so the engine numbers
    // entries from 1; the second "same.txt" takes " (2)", while "Same.txt" is kept as a distinct
    // name.
    const std::map<std::string, std::string> expected = {
        {"escape.txt", "content 0"},   {"etc/", ""},
        {"etc/abs.txt", "content 1"},  {"drive.txt", "content 2"},
        {"back.txt", "content 3"},     {"sub/", ""},
        {"sub/win.txt", "content 4"},  {"sub/x.txt", "content 5"},
        {"unnamed-7", "content 6"},    {"same.txt", "content 7"},
        {"same (2).txt", "content 8"}, {"Same.txt", "content 9"},
    };
    EXPECT_EQ(ReadTree(dir / "out/in_recovered"), expected);
    // Nothing beside the folder and its report.
    EXPECT_EQ(ReadTree(dir / "out").size(), expected.size() + 2);
}

// Plants a symbolic link where the next entry's folder will go, as a racing process might.
class LinkPlanter : public RecoveryProgress {
public:
    // Holds the output folder and the target the link will point to.
    LinkPlanter(std::string folder, std::string target) : m_folder(std::move(folder)), m_target(std::move(target)) {}
    // Called as each entry begins; by the time "sub/victim.txt" comes, first.txt has already
    // created the output folder, so the link can be placed inside it.
    void OnEntry(std::string_view name) override {
        if (name == "sub/victim.txt")
            std::filesystem::create_directory_symlink(m_target, m_folder + "/sub");
    }
    void OnProgress(int) override {}

private:
    std::string m_folder;
    std::string m_target;
};

TEST(NamesTest, APlantedSymbolicLinkIsNeverFollowed) {
    TempDir dir;
    std::filesystem::create_directory(dir / "outside");
    ZipBuilder builder;
    builder.Add(MakeEntry("first.txt", "1", 0));
    builder.Add(MakeEntry("sub/victim.txt", "2", 0));
    WriteFile(dir / "in.zip", builder.Build(false));

    // The engine's run flag, passed by reference; 1 lets the run proceed.
    std::atomic<int> running{1};
    LinkPlanter planter(dir / "in_recovered", dir / "outside");
    RecoveryEngine engine(running, &planter);
    const RecoverySummary summary = engine.Run(Request(dir / "in.zip", OutputForm::RecoveredFiles, dir.Path()));
    EXPECT_EQ(summary.verified, 2);
    EXPECT_TRUE(ReadTree(dir / "outside").empty());
    // ReadTree shows a link as its name plus "@", mapped to its target; the engine leaves the link
    // alone and makes "sub (2)/" for the entry instead.
    EXPECT_EQ(ReadTree(dir / "in_recovered"),
              (std::map<std::string, std::string>{
                  {"first.txt", "1"}, {"sub@", dir / "outside"}, {"sub (2)/", ""}, {"sub (2)/victim.txt", "2"}}));
}

// What a racing process may put at a file's own name just before the file is created there.
enum class Planted { LinkToAFileOutside, DanglingLink, File };

class NamePlanter : public RecoveryProgress {
public:
    // Holds the output folder, the outside folder and which kind of thing to plant.
    NamePlanter(std::string folder, std::string outside, Planted kind)
        : m_folder(std::move(folder)), m_outside(std::move(outside)), m_kind(kind) {}
    void OnEntry(std::string_view name) override {
        if (name != "victim.txt")
            return;
        // The exact path the next file would be created at.
        const std::string at = m_folder + "/victim.txt";
        if (m_kind == Planted::LinkToAFileOutside)
            std::filesystem::create_symlink(m_outside + "/theirs.txt", at);
        else if (m_kind == Planted::DanglingLink)
            std::filesystem::create_symlink(m_outside + "/missing.txt", at);
        else
            WriteFile(at, "planted");
    }
    void OnProgress(int) override {}

private:
    std::string m_folder;
    std::string m_outside;
    Planted m_kind;
};

class PlantedNameTest : public testing::TestWithParam<Planted> {};

// Whatever was planted stays as it is, nothing outside changes, and the report says the file went
// to "victim (2).txt".
TEST_P(PlantedNameTest, IsLeftAsItIsAndTheFileTakesTheNextName) {
    TempDir dir;
    std::filesystem::create_directory(dir / "outside");
    WriteFile(dir / "outside/theirs.txt", "theirs");
    ZipBuilder builder;
    builder.Add(MakeEntry("first.txt", "1", 0));
    builder.Add(MakeEntry("victim.txt", "2", 8));
    WriteFile(dir / "in.zip", builder.Build(false));

    std::atomic<int> running{1};
    NamePlanter planter(dir / "in_recovered", dir / "outside", GetParam());
    RecoveryEngine engine(running, &planter);
    const RecoverySummary summary = engine.Run(Request(dir / "in.zip", OutputForm::RecoveredFiles, dir.Path()));
    EXPECT_EQ(summary.verified, 2);
    EXPECT_EQ(ReadTree(dir / "outside"), (std::map<std::string, std::string>{{"theirs.txt", "theirs"}}));
    std::map<std::string, std::string> expected = {{"first.txt", "1"}, {"victim (2).txt", "2"}};
    if (GetParam() == Planted::LinkToAFileOutside)
        expected["victim.txt@"] = dir / "outside/theirs.txt";
    else if (GetParam() == Planted::DanglingLink)
        expected["victim.txt@"] = dir / "outside/missing.txt";
    else
        expected["victim.txt"] = "planted";
    EXPECT_EQ(ReadTree(dir / "in_recovered"), expected);
    EXPECT_NE(ReadFile(summary.reportPath).find("saved as \"victim (2).txt\""), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlantedNameTest,
                         testing::Values(Planted::LinkToAFileOutside, Planted::DanglingLink, Planted::File));

// Names far deeper than a file system takes: the work stays linear in their length, the path is cut to fit,
// and the report keeps the stored name.
TEST(NamesTest, DeepNamesAreShortenedToFitAndReportedWhole) {
    TempDir dir;
    std::string deep;
    // 5000 "d/" parts give a 10000-byte folder chain, far past the 4096-byte path limit checked
    // below.
    for (int i = 0; i < 5000; ++i)
        deep += "d/";
    ZipBuilder builder;
    builder.Add(MakeEntry(deep + "one.txt", "one", 8));
    builder.Add(MakeEntry(deep + "two.txt", "two", 8));
    builder.Add(MakeEntry("short/three.txt", "three", 8));
    WriteFile(dir / "in.zip", builder.Build(true));

    const RecoverySummary summary = Recover(dir / "in.zip", OutputForm::RecoveredFiles, dir.Path());
    EXPECT_EQ(summary.verified, 3);
    EXPECT_TRUE(summary.Complete());
    std::map<std::string, std::string> found;
    // Only file names are compared, since how the deep folders were shortened is left open.
    for (const auto& item : std::filesystem::recursive_directory_iterator(summary.outputPath)) {
        const std::string path = item.path().string();
        EXPECT_LT(std::filesystem::absolute(item.path()).string().size(), 4096u);
        if (item.is_regular_file())
            found[item.path().filename().string()] = ReadFile(path);
    }
    EXPECT_EQ(found,
              (std::map<std::string, std::string>{{"one.txt", "one"}, {"two.txt", "two"}, {"three.txt", "three"}}));
    const std::string report = ReadFile(summary.reportPath);
    // The report holds the whole stored name, all 10000-plus bytes of it.
    EXPECT_NE(report.find("its stored name is too long for the file system: \"" + deep + "one.txt\""),
              std::string::npos);
}

// Signatures that chance or a text-mode transfer made: a name with NUL or control bytes, or fields no writer
// sets, over data that does not verify. They are counted, never written.
TEST(NamesTest, FalseHeadersWriteNothing) {
    TempDir dir;
    ZipBuilder builder;
    builder.Add(MakeEntry("real.txt", "real", 8));
    RawEntry nulName = MakeEntry(std::string("\0\x01PK junk", 10), "what the header claims", 8);
    // 40 bytes of 0x7A under method 8 are not the deflate data the header's CRC describes, so this
    // entry cannot verify.
    nulName.compressed = std::string(40, '\x7A');
    nulName.compressedGiven = true;
    builder.Add(nulName);
    RawEntry encrypted = MakeEntry(std::string("\0encrypted", 10), std::string(600, 'e'), 0);
    // Bit 0 is the ZIP encryption flag; the 600 bytes behind it are filler.
    encrypted.flags = 0x0001;
    encrypted.compressed = std::string(600, '\x33');
    encrypted.compressedGiven = true;
    builder.Add(encrypted);
    RawEntry sizes = MakeEntry("sizes.txt", std::string(50, 's'), 0);
    sizes.compressed = std::string(20, 's'); // stored, yet the two sizes differ
    sizes.compressedGiven = true;
    builder.Add(sizes);
    builder.Add(MakeEntry("last.txt", "last", 0));
    WriteFile(dir / "in.zip", builder.Build(false));

    // The same archive goes through both output forms, and each must count the same three false
    // headers and save only the two real entries.
    for (const OutputForm mode : {OutputForm::RecoveredFiles, OutputForm::RepairedArchive}) {
        TempDir out;
        const RecoverySummary summary = Recover(dir / "in.zip", mode, out.Path());
        EXPECT_EQ(summary.verified, 2);
        EXPECT_EQ(summary.Entries(), 2);
        const std::string report = ReadFile(summary.reportPath);
        EXPECT_NE(report.find("Signatures in the data that are not entry headers: 3."), std::string::npos) << report;
        if (mode == OutputForm::RecoveredFiles) {
            EXPECT_EQ(ReadTree(summary.outputPath),
                      (std::map<std::string, std::string>{{"real.txt", "real"}, {"last.txt", "last"}}));
        } else {
            const CommandResult names =
                RunCommand(kPython + " -c 'import sys,zipfile; print(zipfile.ZipFile(sys.argv[1]).namelist())' " +
                           ShellQuote(summary.outputPath));
            // namelist keeps archive order, so the repaired archive holds real.txt before
            // last.txt.
            EXPECT_EQ(names.output, "['real.txt', 'last.txt']\n");
        }
    }
}

} // namespace
} // namespace zr::recover::test
