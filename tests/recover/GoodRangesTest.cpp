// A damaged file's report claims no byte that is not right: every range the JSON report calls good is compared
// with the original, over several kinds of damage to deflated and stored data made by Python's zipfile.
#include "TestFiles.h"
#include "recover/run/RecoveryEngine.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace zr::recover::test {
namespace {

struct DamageCase {
    const char* label;
    const char* entry;  // the entry hit
    const char* damage; // Python: changes d (the archive's bytes) at s, the entry's data start, n its length
    bool locatable;     // the damage shows where it begins, so a good prefix is claimed
};

const DamageCase kCases[] = {
    {"zeroed_block", "big.txt", "d[s+n*2//5:s+n*2//5+4096]=bytes(4096)", true},
    {"cut", "big.txt", "del d[s+n*3//5:]", true},
    // Decoding runs astray over them without failing: nothing tells where the wrong bytes begin.
    {"flipped_deflate", "big.txt", "for k in (0,7,13): d[s+n//2+k]^=0x5A", false},
    {"flipped_stored", "stored.bin", "for k in (0,7,13): d[s+n//2+k]^=0x5A", false},
    {"cut_stored", "stored.bin", "del d[s+n//2:]", true},
};

// big.txt (3,000,000 bytes of text, deflated) and stored.bin, made once; then the case's damage.
const char* kMake = R"(
import os, random, sys, zipfile
out, damage, target = sys.argv[1], sys.argv[2], sys.argv[3]
r = random.Random(23)
words = [''.join(r.choice('abcdefghijklmnopqrstuvwxyz') for _ in range(r.randint(2, 9))) for _ in range(4000)]
text = bytearray()
while len(text) < 3000000:
    text += (' '.join(r.choice(words) for _ in range(r.randint(3, 14))) + '\n').encode()
files = {'big.txt': bytes(text[:3000000]), 'stored.bin': bytes(r.getrandbits(8) for _ in range(200000))}
os.makedirs(out + '/orig', exist_ok=True)
for name, data in files.items():
    open(out + '/orig/' + name, 'wb').write(data)
with zipfile.ZipFile(out + '/whole.zip', 'w') as z:
    z.writestr('big.txt', files['big.txt'], zipfile.ZIP_DEFLATED)
    z.writestr('stored.bin', files['stored.bin'], zipfile.ZIP_STORED)
d = bytearray(open(out + '/whole.zip', 'rb').read())
info = zipfile.ZipFile(out + '/whole.zip').getinfo(target)
h = info.header_offset
s = h + 30 + int.from_bytes(d[h+26:h+28], 'little') + int.from_bytes(d[h+28:h+30], 'little')
n = info.compress_size
exec(damage)
open(out + '/damaged.zip', 'wb').write(d)
)";

class GoodRangesTest : public testing::TestWithParam<DamageCase> {};

TEST_P(GoodRangesTest, EveryByteClaimedGoodIsRight) {
    const DamageCase& damage = GetParam();
    TempDir dir;
    const CommandResult made = RunCommand(kPython + " -c " + ShellQuote(kMake) + " " + ShellQuote(dir.Path()) + " " +
                                          ShellQuote(damage.damage) + " " + damage.entry);
    ASSERT_EQ(made.status, 0) << made.output;
    std::atomic<int> running{1};
    RecoveryEngine engine(running, nullptr);
    RecoveryRequest request = Request(dir / "damaged.zip", OutputForm::RecoveredFiles, dir.Path());
    request.jsonReport = true;
    const RecoverySummary summary = engine.Run(request);
    ASSERT_EQ(summary.failure, RecoverError::None) << summary.failureMessage;
    ASSERT_EQ(summary.damaged, 1) << ReadFile(summary.reportPath);
    const CommandResult checked = RunCommand(kPython + " " + ShellQuote(ZR_RECOVER_TEST_DIR "/check_good_ranges.py") +
                                             " " + ShellQuote(summary.jsonReportPath) + " " + ShellQuote(dir / "orig"));
    EXPECT_EQ(checked.status, 0) << checked.output;
    std::istringstream line(checked.output);
    std::string name;
    std::uint64_t claimed = 0;
    line >> name >> claimed;
    EXPECT_EQ(name, damage.entry);
    EXPECT_EQ(claimed > 0, damage.locatable) << checked.output;
    const std::string report = ReadFile(summary.reportPath);
    EXPECT_EQ(report.find("decoded 3000000 bytes, all"), std::string::npos) << report;
    if (!damage.locatable) {
        EXPECT_NE(report.find("the damage could not be located"), std::string::npos) << report;
    }
}

INSTANTIATE_TEST_SUITE_P(Damage, GoodRangesTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace zr::recover::test
