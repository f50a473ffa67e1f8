// The entries a scan found, handed over by their header offsets, give the same result as the engine's own search.
#include "TestFiles.h"
#include "ZipBuilder.h"
#include "scan/AdvancedScan.h"
#include "scan/Zip.h"

#include <gtest/gtest.h>

namespace zr::recover::test {
namespace {

// The header offsets of the entries a scan found, as a recovery run takes them.
template <typename Entry> std::vector<std::int64_t> HeaderOffsetsOf(const std::vector<Entry>& entries) {
    // Keeps the offsets in the order the scan gave them, without removing duplicates; it works for
    // any entry type with an nHeaderOffset, which here covers both ScanEntryInfo and
    // RecoveredEntry.
    std::vector<std::int64_t> offsets;
    for (const Entry& entry : entries)
        offsets.push_back(entry.nHeaderOffset);
    return offsets;
}

// Keeps the entries the Standard scan sends.
class Collector : public ScanTarget {
public:
    // Entries are stored in the order the scan sends them, and progress reports are ignored.
    void OnScanEntry(const ScanEntryInfo& entry) override { entries.push_back(entry); }
    void OnScanProgress(std::int64_t) override {}
    std::vector<ScanEntryInfo> entries;
};

class ScanInputTest : public testing::Test {
protected:
    void SetUp() override {
        ZipBuilder builder;
        // There are three entries, two deflated (method 8) and one stored (method 0), so the
        // offsets cover both methods and an entry with a data descriptor.
        builder.Add(MakeEntry("a.txt", std::string(4000, 'a'), 8, Descriptor::Signed32));
        builder.Add(MakeEntry("b.txt", std::string(3000, 'b'), 8));
        builder.Add(MakeEntry("c.txt", "see", 0));
        WriteFile(m_dir / "in.zip", builder.Build(false));
    }
    TempDir m_dir;
};

TEST_F(ScanInputTest, StandardScanEntries) {
    std::atomic<int> running{1};
    Collector collector;
    Zip zip(running);
    // The collector must be set as the target before ScanArchive, or the entries the scan sends
    // have nowhere to go.
    zip.m_hWndTarget = &collector;
    ASSERT_TRUE(zip.ScanArchive(m_dir / "in.zip").Found());
    ASSERT_EQ(collector.entries.size(), 3u);
    // A verified count of 3 shows that every offset the Standard scan reported leads to a whole
    // entry.
    const RecoverySummary summary =
        Recover(m_dir / "in.zip", OutputForm::RecoveredFiles, m_dir.Path(), HeaderOffsetsOf(collector.entries));
    EXPECT_EQ(summary.verified, 3);
    EXPECT_EQ(ReadFile(m_dir / "in_recovered/a.txt"), std::string(4000, 'a'));
}

TEST_F(ScanInputTest, AdvancedScanEntries) {
    std::vector<RecoveredEntry> entries;
    ASSERT_TRUE(ScanArchiveAdvanced(m_dir / "in.zip", entries).Found());
    ASSERT_EQ(entries.size(), 3u);
    const RecoverySummary summary =
        Recover(m_dir / "in.zip", OutputForm::RepairedArchive, m_dir.Path(), HeaderOffsetsOf(entries));
    EXPECT_EQ(summary.verified, 3);
}

TEST_F(ScanInputTest, AnOffsetWithoutAHeaderIsReportedOnce) {
    // Offset 0 is given twice but yields one verified entry, so the duplicate is not recovered
    // again. Offset 5 falls inside a.txt's header, where no signature starts, so it is left out
    // and reported as the second offset given.
    const RecoverySummary summary =
        Recover(m_dir / "in.zip", OutputForm::RepairedArchive, m_dir.Path(), std::vector<std::int64_t>{0, 5, 0});
    EXPECT_EQ(summary.verified, 1);
    EXPECT_EQ(summary.leftOut, 1);
    EXPECT_NE(ReadFile(summary.reportPath).find("2. | at 5 | left out: no local header at this offset"),
              std::string::npos)
        << ReadFile(summary.reportPath);
}

} // namespace
} // namespace zr::recover::test
