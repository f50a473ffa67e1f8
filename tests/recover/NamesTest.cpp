// Entry names become paths inside the output folder, whatever the stored bytes say.
#include "TestFiles.h"
#include "ZipBuilder.h"
#include "recover/EntryPathMapper.h"
#include "recover/RecoveryEngine.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace zr::recover::test {
namespace {

struct NameCase {
    std::string stored;
    std::uint16_t flags;
    std::string path; // directories joined with "/", a trailing "/" for a folder entry
};

std::string Joined(const MappedPath& mapped) {
    std::string path;
    for (const std::string& d : mapped.directories)
        path += d + "/";
    return path + mapped.fileName;
}

class NameMappingTest : public testing::TestWithParam<NameCase> {};

TEST_P(NameMappingTest, MapsToARelativePathInsideTheFolder) {
    EXPECT_EQ(Joined(EntryPathMapper::Map(GetParam().stored, GetParam().flags, 7)), GetParam().path);
}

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
    LinkPlanter(std::string folder, std::string target) : m_folder(std::move(folder)), m_target(std::move(target)) {}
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

    std::atomic<int> running{1};
    LinkPlanter planter(dir / "in_recovered", dir / "outside");
    RecoveryEngine engine(running, &planter);
    const RecoverySummary summary = engine.Run(Request(dir / "in.zip", OutputForm::RecoveredFiles, dir.Path()));
    EXPECT_EQ(summary.verified, 2);
    EXPECT_TRUE(ReadTree(dir / "outside").empty());
    EXPECT_EQ(ReadTree(dir / "in_recovered"),
              (std::map<std::string, std::string>{
                  {"first.txt", "1"}, {"sub@", dir / "outside"}, {"sub (2)/", ""}, {"sub (2)/victim.txt", "2"}}));
}

} // namespace
} // namespace zr::recover::test
