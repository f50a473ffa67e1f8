// Both fast scans against their literal models on many random damaged archives.
#include "RandomArchive.h"
#include "ScanRuns.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace zr::test {
namespace {

class Differential : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        // The date text the scans produce depends on the process time zone. Pinning it to UTC
        // keeps both sides of each comparison formatting alike on any host.
        setenv("TZ", "UTC", 1);
        tzset();
    }
};

TEST_P(Differential, SameAsTheLiteralModels) {
    // Each of the 30 parameters gets its own seed, so the suite covers 360 generated archives, and
    // any failure is reproducible from the seed and case printed.
    std::mt19937_64 random(static_cast<std::uint64_t>(GetParam()) * 7919u + 17u);
    for (int i = 0; i < 12; ++i) {
        const std::vector<std::uint8_t> bytes = RandomArchive(random);
        // The reference result is computed once and serves for both the plain run and the
        // tail-block run.
        const StandardRun standard = RunReferenceStandard(bytes);
        ASSERT_EQ(CompareStandard(RunStandard(bytes), standard), "")
            << "seed " << GetParam() << " case " << i << " size " << bytes.size();
        // Tail blocks range from 4 to 203 bytes.
        const std::size_t tailBlock = 4 + random() % 200;
        ASSERT_EQ(CompareStandard(RunStandardWithTailBlock(bytes, tailBlock), standard), "")
            << "seed " << GetParam() << " case " << i << " tail block " << tailBlock;
        const AdvancedRun reference = RunReferenceAdvanced(bytes);
        ASSERT_EQ(CompareAdvanced(RunAdvanced(bytes), reference), "")
            << "seed " << GetParam() << " case " << i << " size " << bytes.size();
        // The compact variant must match the same reference as the plain advanced run.
        ASSERT_EQ(CompareAdvanced(RunAdvancedCompact(bytes), reference), "")
            << "seed " << GetParam() << " case " << i << " compact";
        // Small read blocks put block seams everywhere: under signatures, headers, names and descriptors.
        const std::size_t capacity = 16 + random() % 300;
        // Capacities range from 16 to 315 bytes.
        ASSERT_EQ(CompareAdvanced(RunAdvanced(bytes, capacity), reference), "")
            << "seed " << GetParam() << " case " << i << " capacity " << capacity;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, Differential, testing::Range(0, 30));

} // namespace
} // namespace zr::test
