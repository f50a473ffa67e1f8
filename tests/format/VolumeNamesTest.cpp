// Finding a split archive's parts on a real folder: numbering schemes, letter case, gaps, links, pipes, folders,
// other names of one file, numbers out of range.
#include "format/VolumeNames.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

// One character per state keeps the expected lists short. '?' is reached only for a value outside
// the five named states.
char Letter(VolumeNameState state) {
    switch (state) {
    case VolumeNameState::Found:
        return 'F';
    case VolumeNameState::Missing:
        return '-';
    case VolumeNameState::NotAFile:
        return 'N';
    case VolumeNameState::Link:
        return 'L';
    case VolumeNameState::SameFile:
        return 'S';
    }
    return '?';
}

// The parts as "name:state name:state ...".
std::string Listed(const VolumeNames& names) {
    // Parts are joined with single spaces and no leading space. An empty string means Parts() gave
    // nothing, as in the stem-case and plain-archive rows.
    std::string text;
    for (const VolumeName& part : names.Parts())
        text += (text.empty() ? "" : " ") + part.name + ":" + Letter(part.state);
    return text;
}

// `lastDisk` is passed to Find as the disk count known from an end record; 0 gives none. `set` is
// the expected IsSet().
struct NamesCase {
    const char* label;
    std::vector<const char*> files; // made in this order
    const char* given;
    unsigned lastDisk;
    const char* parts; // expected Listed()
    bool set;
};

class VolumeNamesTest : public testing::TestWithParam<NamesCase> {};

TEST_P(VolumeNamesTest, FindsThePartsBesideTheGivenOne) {
    const NamesCase& c = GetParam();
    Folder folder;
    for (const char* file : c.files)
        folder.Make(file);
    const VolumeNames names = VolumeNames::Find(folder / c.given, c.lastDisk);
    EXPECT_EQ(Listed(names), c.parts);
    EXPECT_EQ(names.IsSet(), c.set);
}

const NamesCase kNames[] = {
    {"lettered_from_the_zip",
     {"set.z01", "set.z02", "set.zip", "other.z01"},
     "set.zip",
     0,
     "set.z01:F set.z02:F set.zip:F",
     true},
    {"lettered_from_a_middle_part",
     {"set.z01", "set.z02", "set.zip"},
     "set.z02",
     0,
     "set.z01:F set.z02:F set.zip:F",
     true},
    {"case_as_the_folder_has_it",
     {"SET.Z01", "SET.Z02", "SET.ZIP"},
     "SET.ZIP",
     0,
     "SET.Z01:F SET.Z02:F SET.ZIP:F",
     true},
    {"stem_case_must_match", {"Set.z01", "set.zip"}, "set.zip", 0, "", false},
    {"given_spelling_wins", {"set.z01", "set.Z01", "set.zip"}, "set.Z01", 0, "set.Z01:F set.zip:F", true},
    {"gap_in_the_numbers",
     {"set.z01", "set.z03", "set.zip"},
     "set.zip",
     0,
     "set.z01:F set.z02:- set.z03:F set.zip:F",
     true},
    {"end_record_tells_the_count",
     {"set.z01", "set.zip"},
     "set.zip",
     3,
     "set.z01:F set.z02:- set.z03:- set.zip:F",
     true},
    {"last_part_missing", {"set.z01", "set.z02"}, "set.z01", 0, "set.z01:F set.z02:F set.zip:-", true},
    {"numbered_volumes",
     {"vol.zip.001", "vol.zip.002", "vol.zip.004"},
     "vol.zip.001",
     0,
     "vol.zip.001:F vol.zip.002:F vol.zip.003:- vol.zip.004:F",
     true},
    {"numbered_without_zip", {"vol.001", "vol.002"}, "vol.002", 0, "vol.001:F vol.002:F", true},
    {"link_not_followed", {"set.z01@/etc/hostname", "set.zip"}, "set.zip", 0, "set.z01:L set.zip:F", true},
    {"pipe_and_folder", {"set.z01|", "set.z02/", "set.zip"}, "set.zip", 0, "set.z01:N set.z02:N set.zip:F", true},
    {"second_name_of_a_part",
     {"set.z01", "set.z02=set.z01", "set.zip"},
     "set.zip",
     0,
     "set.z01:F set.z02:S set.zip:F",
     true},
    {"lone_part", {"set.z03"}, "set.z03", 0, "set.z01:- set.z02:- set.z03:F set.zip:-", false},
    {"plain_archive", {"plain.zip", "plain.txt"}, "plain.zip", 0, "", false},
    {"number_out_of_range", {"set.z01", "set.z99999", "set.zip"}, "set.zip", 0, "set.z01:F set.zip:F", true},
};

INSTANTIATE_TEST_SUITE_P(Folders, VolumeNamesTest, testing::ValuesIn(kNames),
                         [](const testing::TestParamInfo<NamesCase>& info) { return std::string(info.param.label); });

TEST(VolumeNames, SaysWhatALonePartWasLookedWith) {
    Folder folder;
    folder.Make("set.zip");
    // The 4 stands for an end record naming disk 4. This makes the lone set.zip look like the last
    // of parts set.z01 to set.z04, which LookedFor reports as a range and the .zip.
    const VolumeNames names = VolumeNames::Find(folder / "set.zip", 4);
    EXPECT_TRUE(names.LooksLikePart());
    EXPECT_FALSE(names.IsSet());
    EXPECT_EQ(names.LookedFor(), "set.z01 \u2026 set.z04, set.zip");
    EXPECT_FALSE(VolumeNames::Find(folder / "set.zip", 0).LooksLikePart()) << "a .zip alone is a whole archive";
}

TEST(VolumeNames, NamesTheSetOfAPart) {
    // A .zNN part maps to the .zip of its stem, and .zip.NNN or .NNN loses its number. Names with
    // no volume number, including a single digit, come back unchanged.
    EXPECT_EQ(VolumeNames::SetName("set.z03"), "set.zip");
    EXPECT_EQ(VolumeNames::SetName("set.ZIP"), "set.ZIP");
    EXPECT_EQ(VolumeNames::SetName("vol.zip.002"), "vol.zip");
    EXPECT_EQ(VolumeNames::SetName("vol.007"), "vol");
    EXPECT_EQ(VolumeNames::SetName("notes.txt"), "notes.txt");
    EXPECT_EQ(VolumeNames::SetName("v.1"), "v.1") << "one digit is no volume number";
}

} // namespace
} // namespace zr
