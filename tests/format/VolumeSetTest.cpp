// A split archive's parts read as one stream: where each part lies, reads across parts, and the stretches of parts
// missing, cut short or unusable failing instead of reading as zeros.
#include "format/VolumeSet.h"
#include "TestFolder.h"
#include "format/ArchiveSource.h"
#include "format/VolumeLayout.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <numeric>

namespace zr {
namespace {

// Part i's bytes are all 'a' + i, so a read shows whose bytes it got.
void MakePart(const Folder& folder, const std::string& name, std::size_t size, int i) {
    std::ofstream(folder / name, std::ios::binary) << std::string(size, static_cast<char>('a' + i));
}

// The string is cut to what ReadAt returned, so a shorter result shows the read stopped at the
// end. A SourceReadError passes through to the caller.
std::string Read(ByteSource& source, std::int64_t at, std::size_t count) {
    std::string bytes(count, '\0');
    bytes.resize(source.ReadAt(at, bytes.data(), count));
    return bytes;
}

std::unique_ptr<VolumeSet> OpenSet(const Folder& folder, const std::string& given) {
    // EXPECT_NE is used here because gtest's ASSERT macros work only in functions that return
    // void.
    auto set = VolumeSet::Open(VolumeNames::Find(folder / given));
    EXPECT_NE(set, nullptr);
    return set;
}

TEST(VolumeSet, ReadsAcrossPartsAndFailsInAMissingOne) {
    Folder folder;
    MakePart(folder, "set.z01", 100, 0);
    MakePart(folder, "set.z03", 100, 2);
    MakePart(folder, "set.zip", 40, 3);
    const auto set = OpenSet(folder, "set.zip");
    // Parts by index: 0 is set.z01 at 0, 1 is the missing set.z02 taking 100 bytes at 100, 2 is
    // set.z03 at 200, and 3 is set.zip at 300, giving 340 in all. PartStart counts from 0 and has
    // no index 4.
    ASSERT_EQ(set->Size(), 340) << "the missing part takes the length of the others";
    const VolumeLayout& layout = *set->Volumes();
    EXPECT_EQ(layout.PartStart(2), 200);
    EXPECT_EQ(layout.PartStart(3), 300);
    EXPECT_FALSE(layout.PartStart(4).has_value());
    EXPECT_EQ(layout.Readable(), (std::vector<std::pair<std::int64_t, std::int64_t>>{{0, 100}, {200, 340}}));
    EXPECT_EQ(Read(*set, 95, 5), "aaaaa");
    // Bytes 95 to 100 include byte 100, the missing part's first. For the same reason
    // PartsLostIn(50, 101) names index 1, while [0, 100) ends just before it.
    EXPECT_THROW(Read(*set, 95, 6), SourceReadError) << "a read that touches the missing part fails whole";
    EXPECT_THROW(Read(*set, 150, 1), SourceReadError);
    EXPECT_EQ(Read(*set, 298, 4), "ccdd");
    EXPECT_EQ(Read(*set, 330, 100), std::string(10, 'd')) << "fewer only at the end";
    EXPECT_EQ(Read(*set, 340, 1), "");
    EXPECT_EQ(layout.PartsLostIn(50, 101), std::vector<std::size_t>{1});
    EXPECT_TRUE(layout.PartsLostIn(0, 100).empty());
}

// zip -s ends a part a few bytes short where a record did not fit: that is no part cut short.
TEST(VolumeSet, KeepsThePlaceOfPartsCutShortEmptyOrUnusable) {
    Folder folder;
    MakePart(folder, "set.z01", 9990, 0);
    MakePart(folder, "set.z02", 3000, 1);
    MakePart(folder, "set.z03", 0, 2);
    folder.Make("set.z04|");
    MakePart(folder, "set.z05", 10000, 4);
    MakePart(folder, "set.zip", 10, 5);
    const auto set = OpenSet(folder, "set.z05");
    const VolumeLayout& layout = *set->Volumes();
    ASSERT_EQ(layout.parts.size(), 6u);
    EXPECT_EQ(layout.parts[0].state, PartState::Read);
    EXPECT_EQ(layout.parts[1].state, PartState::CutShort);
    EXPECT_EQ(layout.parts[2].state, PartState::CutShort) << "a part of 0 bytes";
    EXPECT_EQ(layout.parts[3].state, PartState::NotAFile);
    // Traced from the reads: set.z01 keeps its own 9990 bytes. set.z02, z03 and z04 each fill a
    // 10000-byte slot (9990, 19990 and 29990). set.z05 sits at 39990 and set.zip ends at 50000.
    // Reads past set.z02's 3000 bytes, in the empty set.z03 and in the pipe all throw.
    EXPECT_EQ(set->Size(), 50000);
    EXPECT_EQ(Read(*set, 9980, 20), std::string(10, 'a') + std::string(10, 'b'));
    EXPECT_THROW(Read(*set, 9990 + 3000, 1), SourceReadError);
    EXPECT_THROW(Read(*set, 25000, 1), SourceReadError);
    EXPECT_THROW(Read(*set, 35000, 1), SourceReadError) << "a pipe is never read";
    EXPECT_EQ(Read(*set, 39990, 10010), std::string(10000, 'e') + std::string(10, 'f'));
}

// Numbered volumes are cut at one exact size: a byte less is a part cut short.
TEST(VolumeSet, TakesNumberedVolumesAtTheirExactSize) {
    Folder folder;
    MakePart(folder, "vol.zip.001", 1000, 0);
    MakePart(folder, "vol.zip.002", 999, 1);
    MakePart(folder, "vol.zip.003", 5, 2);
    const auto set = OpenSet(folder, "vol.zip.001");
    EXPECT_EQ(set->Volumes()->parts[1].state, PartState::CutShort);
    // 1000 + 1000 + 5 = 2005. The 999-byte second part still takes a 1000-byte slot, so its absent
    // last byte at 1999 throws and the third part starts at 2000.
    EXPECT_EQ(set->Size(), 2005);
    EXPECT_THROW(Read(*set, 1999, 1), SourceReadError);
    EXPECT_EQ(Read(*set, 2000, 5), "ccccc");
}

TEST(VolumeSet, GivesAPartOfUnknownLengthOneFailingByte) {
    Folder folder;
    folder.Make("set.z01/");
    MakePart(folder, "set.zip", 30, 1);
    const auto set = OpenSet(folder, "set.zip");
    // A folder has no length to take, so set.z01 gets a one-byte slot marked lengthKnown false.
    // That byte throws and set.zip starts at offset 1.
    const VolumePart& first = set->Volumes()->parts[0];
    EXPECT_FALSE(first.lengthKnown);
    EXPECT_EQ(first.length, 1);
    EXPECT_THROW(Read(*set, 0, 1), SourceReadError);
    EXPECT_EQ(Read(*set, 1, 30), std::string(30, 'b'));
}

TEST(VolumeSet, RefusesAPartReplacedAfterTheSetWasOpened) {
    Folder folder;
    MakePart(folder, "set.z01", 100, 0);
    MakePart(folder, "set.zip", 10, 1);
    const auto set = OpenSet(folder, "set.zip");
    // After the set is open, set.z01 is swapped for a link. Reads in its stretch then throw, while
    // set.zip at offset 100 still reads.
    fs::remove(folder / "set.z01");
    fs::create_symlink("set.zip", folder / "set.z01");
    EXPECT_THROW(Read(*set, 0, 1), SourceReadError);
    EXPECT_EQ(Read(*set, 100, 10), std::string(10, 'b'));
}

// Ten thousand parts open a few at a time: the process's limit on open files is never met.
TEST(VolumeSet, ReadsTenThousandPartsWithFewFilesOpen) {
    Folder folder;
    // Parts 1 to 9 get a leading zero (set.z01 to set.z09) and later ones do not (set.z10 to
    // set.z9999). With set.zip this makes 10000 parts of 8 bytes, 80000 in all, opened from a
    // middle part.
    for (int i = 1; i < 10000; ++i)
        std::ofstream(folder / ("set.z" + std::string(i < 10 ? "0" : "") + std::to_string(i)), std::ios::binary)
            << std::string(8, static_cast<char>('a' + i % 26));
    MakePart(folder, "set.zip", 8, 0);
    const auto set = OpenSet(folder, "set.z5000");
    ASSERT_EQ(set->Volumes()->parts.size(), 10000u);
    std::string all(80000, '\0');
    ASSERT_EQ(set->ReadAt(0, all.data(), all.size()), all.size());
    // Index 4999 is set.z5000, whose bytes were written as 'a' + 5000 % 26.
    EXPECT_EQ(all.substr(8 * 4999, 8), std::string(8, static_cast<char>('a' + 5000 % 26)));
    int open = 0;
    // Entries of /proc/self/fd are counted after the whole read, including "." and ".." and the
    // descriptor opendir holds. Where /proc cannot be opened the count stays 0.
    if (DIR* fds = ::opendir("/proc/self/fd")) {
        while (::readdir(fds) != nullptr)
            ++open;
        ::closedir(fds);
    }
    EXPECT_LT(open, 64);
}

TEST(ArchiveSource, OpensASetOrTheFileAlone) {
    Folder folder;
    MakePart(folder, "set.z01", 100, 0);
    MakePart(folder, "set.zip", 10, 1);
    MakePart(folder, "lone.z02", 10, 1);
    MakePart(folder, "whole.zip", 10, 1);
    // set.z01 opens the two-part set of 100 + 10 bytes. lone.z02, with no siblings, opens as the
    // file alone and reports the names looked for. whole.zip opens alone with no such report, and
    // an absent path gives CannotOpen.
    const ArchiveSource set = OpenArchiveSource(folder / "set.z01");
    ASSERT_EQ(set.result, FileOpenResult::Opened);
    ASSERT_NE(set.source->Volumes(), nullptr);
    EXPECT_EQ(set.source->Size(), 110);
    const ArchiveSource lone = OpenArchiveSource(folder / "lone.z02");
    EXPECT_EQ(lone.source->Volumes(), nullptr);
    EXPECT_EQ(lone.source->Size(), 10);
    EXPECT_EQ(lone.lonePartLookedFor, "lone.z01 \u2026 lone.z02, lone.zip");
    const ArchiveSource whole = OpenArchiveSource(folder / "whole.zip");
    EXPECT_EQ(whole.source->Volumes(), nullptr);
    EXPECT_TRUE(whole.lonePartLookedFor.empty());
    EXPECT_EQ(OpenArchiveSource(folder / "none.zip").result, FileOpenResult::CannotOpen);
}

} // namespace
} // namespace zr
