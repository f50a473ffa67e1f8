// The look for encrypted entries before a batch: found anywhere in the file, also across the seam of two reads,
// and not fooled by a flagged header that cannot be an entry's.
#include "recover/EncryptionCheck.h"
#include "TestFiles.h"
#include "ZipBuilder.h"

#include <gtest/gtest.h>

#include <atomic>

namespace zr::recover::test {

namespace {

constexpr std::uint16_t kEncrypted = 0x0001;

RawEntry Entry(const std::string& name, std::uint16_t flags) {
    RawEntry entry = MakeEntry(name, "some data", 0);
    entry.flags = flags;
    return entry;
}

struct CheckCase {
    const char* name;
    std::size_t junkBefore; // bytes before the entry
    std::uint16_t flags;
    std::string entryName;
    bool expected;
};

class EncryptionCheck : public ::testing::TestWithParam<CheckCase> {};

} // namespace

TEST_P(EncryptionCheck, FindsTheFlagWhereverItLies) {
    const CheckCase& c = GetParam();
    TempDir dir;
    ZipBuilder builder;
    builder.Add(Entry("plain.txt", 0)).AddBytes(std::string(c.junkBefore, 'j')).Add(Entry(c.entryName, c.flags));
    WriteFile(dir / "a.zip", builder.Build(false));
    const std::atomic<int> running{1};
    EXPECT_EQ(HoldsEncryptedEntries(dir / "a.zip", running), c.expected);
}

// The plain entry takes 48 bytes; a header that starts 10 bytes before 1 MiB straddles the first read's end.
INSTANTIATE_TEST_SUITE_P(Cases, EncryptionCheck,
                         ::testing::Values(CheckCase{"none", 0, 0, "b.txt", false},
                                           CheckCase{"near", 0, kEncrypted, "b.txt", true},
                                           CheckCase{"across_the_seam", (1 << 20) - 48 - 10, kEncrypted, "b.txt", true},
                                           CheckCase{"after_the_seam", 3 << 20, kEncrypted, "b.txt", true},
                                           CheckCase{"no_name", 0, kEncrypted, "", false}),
                         [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

TEST(EncryptionCheckEnds, OnAStopOrAFileThatCannotBeRead) {
    TempDir dir;
    ZipBuilder builder;
    WriteFile(dir / "a.zip", builder.Add(Entry("b.txt", kEncrypted)).Build());
    const std::atomic<int> stopped{0};
    EXPECT_FALSE(HoldsEncryptedEntries(dir / "a.zip", stopped));
    const std::atomic<int> running{1};
    EXPECT_FALSE(HoldsEncryptedEntries(dir / "missing.zip", running));
}

} // namespace zr::recover::test
