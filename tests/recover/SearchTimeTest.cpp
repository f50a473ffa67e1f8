// The run's allowance for searches: shared by every entry's search, spent, credited by decoding, and what the
// run says when it kept entries from being searched.
#include "TestFiles.h"
#include "ZipBuilder.h"
#include "recover/correct/SearchBudget.h"
#include "recover/run/RecoveryEngine.h"

#include <gtest/gtest.h>

namespace zr::recover::test {
namespace {

using namespace std::chrono_literals;

TEST(SearchAllowanceTest, NoTimeLeftMeansNoSearch) {
    // With a zero allowance the budget never begins, Spend fails at once, and the stop counts as
    // cut short by the allowance, not as the search's own bound.
    SearchAllowance none(SearchLimits::Seconds(0ms));
    SearchBudget budget(&none, nullptr);
    EXPECT_TRUE(budget.NotBegun());
    EXPECT_FALSE(budget.Spend());
    EXPECT_TRUE(budget.CutShort());
    EXPECT_FALSE(budget.BoundHit());
}

// A search that runs the allowance dry ends cut short, not at its own bound, and the next one does not begin.
TEST(SearchAllowanceTest, ASearchThatSpendsItAllIsCutShort) {
    // The first budget is destroyed at the end of the block before the second is made, and the
    // second finds the shared 1 ms spent.
    SearchAllowance run(SearchLimits::Seconds(1ms));
    {
        SearchBudget first(&run, nullptr);
        ASSERT_FALSE(first.NotBegun());
        while (first.Spend()) {
        }
        EXPECT_TRUE(first.CutShort());
        EXPECT_FALSE(first.BoundHit());
    }
    SearchBudget second(&run, nullptr);
    EXPECT_TRUE(second.NotBegun());
}

TEST(SearchAllowanceTest, DecodingEarnsTimeUnderTheDefaultRuleOnly) {
    // Under the default rule, charging kBaseTime leaves nothing. Then 1 ms of decoding earns
    // enough for a 9 ms charge to succeed but not a further 2 ms, so the credit lies between 9 and
    // 11 ms.
    SearchAllowance byDecoding{SearchLimits{}};
    EXPECT_FALSE(byDecoding.Charge(SearchLimits::kBaseTime));
    EXPECT_FALSE(byDecoding.Left());
    byDecoding.Decoded(1ms);
    EXPECT_TRUE(byDecoding.Left());
    EXPECT_TRUE(byDecoding.Charge(9ms));
    EXPECT_FALSE(byDecoding.Charge(2ms));

    // A fixed allowance is not credited by decoding: after its 1000 ms are charged, 1000 ms of
    // decoding leave it empty.
    SearchAllowance fixed(SearchLimits::Seconds(1000ms));
    EXPECT_FALSE(fixed.Charge(1000ms));
    fixed.Decoded(1000ms);
    EXPECT_FALSE(fixed.Left());

    // Trials only sets no time limit, so even a 24 h charge leaves time.
    SearchAllowance unlimited(SearchLimits::TrialsOnly());
    EXPECT_TRUE(unlimited.Charge(24h));
    EXPECT_TRUE(unlimited.Left());
}

// Two stored entries with a flipped bit each (which the CRC-32 alone locates) beside a whole one.
class SearchTimeRunTest : public testing::Test {
protected:
    void SetUp() override {
        ZipBuilder builder;
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            builder.Add(MakeEntry(name, std::string(name) + " holds a few words of text\n", 0));
        std::string bytes = builder.Build(true);
        for (const std::size_t entry : {std::size_t{0}, std::size_t{2}}) {
            // The data starts after the 30-byte fixed header and the 5-byte name, so this flips
            // one bit in the fourth data byte of a.txt and of c.txt, while b.txt stays whole.
            const auto at = static_cast<std::size_t>(builder.HeaderOffsets()[entry]) + 30 + 5 + 3;
            bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
        }
        WriteFile(m_dir / "in.zip", bytes);
    }

    RecoverySummary Run(const SearchLimits& limits) {
        std::atomic<int> running{1};
        RecoveryRequest request = Request(m_dir / "in.zip", OutputForm::RecoveredFiles, m_dir.Path());
        request.searches = limits;
        // The JSON report is asked for so its search fields can be checked beside the text report.
        request.jsonReport = true;
        return RecoveryEngine(running, nullptr).Run(request);
    }

    TempDir m_dir;
};

TEST_F(SearchTimeRunTest, NoSearchTimeLeavesDamagedEntriesUnsearchedAndSaysHowToSearchLonger) {
    // Only b.txt verifies. The two flipped entries are counted as not searched, not as cut short,
    // because no search began for either.
    const RecoverySummary summary = Run(SearchLimits::Seconds(0ms));
    EXPECT_EQ(summary.verified, 1);
    EXPECT_EQ(summary.damaged, 2);
    EXPECT_EQ(summary.notSearched, 2);
    EXPECT_EQ(summary.searchCutShort, 0);
    const std::string report = ReadFile(summary.reportPath);
    EXPECT_NE(report.find("Searches: 2 damaged entries were not searched, as the run's searches for corrections had "
                          "spent their time; to search longer, run again with --search-time SECONDS (or "
                          "--search-time unlimited)."),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("; not searched for a correction: the run's searches had spent their time"),
              std::string::npos)
        << report;
    const std::string json = ReadFile(summary.jsonReportPath);
    EXPECT_NE(json.find("\"search_cut\": \"not searched\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"not_searched\": 2"), std::string::npos) << json;
}

TEST_F(SearchTimeRunTest, WithTimeEveryFlipIsFoundAndNothingIsSaid) {
    // Under the default rule, decoding earns enough time for both one-bit corrections, and the
    // report has no Searches line.
    const RecoverySummary summary = Run(SearchLimits{});
    EXPECT_EQ(summary.verified, 3);
    EXPECT_EQ(summary.notSearched + summary.searchCutShort, 0);
    EXPECT_EQ(ReadFile(summary.reportPath).find("Searches:"), std::string::npos);
}

} // namespace
} // namespace zr::recover::test
