// Decoding resumed after damage in a deflate stream written by Info-ZIP zip: the later part of a log comes back in
// the "(damaged)" file, every byte it calls known equals the original's at its place, and the report names the
// unknown ranges; damage in the last block leaves nothing to resume at.
#include "TestFiles.h"
#include "ZipBuilder.h"
#include "recover/run/RecoveryEngine.h"
#include "recover/salvage/SalvageBlocks.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

namespace zr::recover::test {
namespace {

std::string Log() {
    std::mt19937 rng(5);
    const char* words[] = {"alpha", "beta", "error", "warning", "request", "served", "user", "id"};
    std::string text;
    for (int i = 0; i < 40000; ++i)
        text += "2026-12-14 06:" + std::to_string(i / 60 % 60) + ":" + std::to_string(i % 60) + " " + words[rng() % 8] +
                " " + words[rng() % 8] + " " + std::to_string(rng() % 100000) + "\n";
    return text;
}

struct Case {
    const char* label;
    int block; // the block (from 0; -1: the last) whose first bytes are overwritten
    bool expectSalvage;
};

class Salvage : public testing::TestWithParam<Case> {};

TEST_P(Salvage, KnownBytesEqualTheOriginal) {
    TempDir dir;
    const std::string original = Log();
    WriteFile(dir / "log.txt", original);
    ASSERT_EQ(RunCommand("cd " + ShellQuote(dir.Path()) + " && zip -q -X a.zip log.txt").status, 0);
    std::string archive = ReadFile(dir / "a.zip");
    const std::size_t dataStart = 30 + 7; // -X: no extra fields
    const std::size_t compressed = static_cast<std::size_t>(static_cast<std::uint8_t>(archive[18])) |
                                   static_cast<std::size_t>(static_cast<std::uint8_t>(archive[19])) << 8 |
                                   static_cast<std::size_t>(static_cast<std::uint8_t>(archive[20])) << 16;
    const std::span<const std::uint8_t> stream(reinterpret_cast<const std::uint8_t*>(archive.data()) + dataStart,
                                               compressed);
    std::vector<std::uint64_t> starts{0};
    SalvageBlocks blocks(stream);
    blocks.Restart(0, nullptr);
    while (blocks.Block() == SalvageBlocks::Result::BlockEnd)
        starts.push_back(blocks.Bit());
    ASSERT_GE(starts.size(), 4u) << "the log needs several blocks";
    const std::uint64_t bit = GetParam().block < 0 ? starts.back() : starts[static_cast<std::size_t>(GetParam().block)];
    std::mt19937 rng(9);
    for (std::size_t i = 0; i < 40; ++i)
        archive[dataStart + bit / 8 + i] = static_cast<char>(rng());
    WriteFile(dir / "damaged.zip", archive);

    std::atomic<int> running{1};
    RecoveryEngine engine(running, nullptr);
    RecoveryRequest request = Request(dir / "damaged.zip", OutputForm::RecoveredFiles, dir.Path());
    request.jsonReport = true;
    const RecoverySummary summary = engine.Run(request);
    ASSERT_EQ(summary.damaged, 1) << ReadFile(summary.reportPath);
    const std::string saved = ReadFile(summary.outputPath + "/log (damaged).txt");
    const std::string report = ReadFile(summary.reportPath);
    const std::size_t at = report.find("after a lost stretch of unknown length, bytes ");
    ASSERT_EQ(at != std::string::npos, GetParam().expectSalvage) << report;
    if (!GetParam().expectSalvage)
        return;
    const std::size_t first = std::stoul(report.substr(at + 46));
    const std::string part = saved.substr(first);
    ASSERT_LT(part.size(), original.size());
    // The salvage runs to the stream's end, so the part lines up with the end of the original.
    const std::size_t offset = original.size() - part.size();
    std::size_t known = 0;
    for (std::size_t i = 0; i < part.size(); ++i) {
        if (part[i] == SalvageBlocks::kUnknownByte)
            continue;
        ASSERT_EQ(part[i], original[offset + i]) << "byte " << first + i << " of the saved file";
        ++known;
    }
    EXPECT_GT(known, part.size() / 20) << "a useful share of the later part is known";
    // The log holds no '?': the ranges the report names are exactly where the saved file has one.
    const std::string lead = "of which unknown (written as \"?\"): ";
    const std::size_t list = report.find(lead, at);
    ASSERT_NE(list, std::string::npos) << report;
    std::string marked(part.size(), 'k');
    const std::size_t listStart = list + lead.size();
    std::istringstream ranges(report.substr(listStart, report.find_first_of(";\n", listStart) - listStart));
    std::string range;
    while (std::getline(ranges, range, ',')) {
        const std::size_t dash = range.find("\u2013");
        const std::size_t from = std::stoul(range) - first;
        const std::size_t to = std::stoul(range.substr(dash + 3)) - first;
        ASSERT_LT(to, part.size());
        std::fill(marked.begin() + static_cast<std::ptrdiff_t>(from),
                  marked.begin() + static_cast<std::ptrdiff_t>(to) + 1, 'u');
    }
    for (std::size_t i = 0; i < part.size(); ++i)
        ASSERT_EQ(marked[i] == 'u', part[i] == SalvageBlocks::kUnknownByte) << "byte " << first + i;

    // The JSON report names the same part and ranges.
    const CommandResult json =
        RunCommand(kPython +
                   " -c 'import json,sys; p=json.load(open(sys.argv[1]))[\"entries\"][0][\"salvaged\"][\"parts\"]\n"
                   "print(len(p), p[0][\"first\"], len(p[0][\"unknown\"]), p[0][\"unknown\"][0][0])' " +
                   ShellQuote(summary.jsonReportPath));
    const std::size_t firstUnknown =
        static_cast<std::size_t>(std::find(marked.begin(), marked.end(), 'u') - marked.begin());
    EXPECT_EQ(json.output,
              "1 " + std::to_string(first) + " " +
                  std::to_string(
                      std::count(report.begin() + list, report.begin() + report.find_first_of(";\n", list), ',') + 1) +
                  " " + std::to_string(first + firstUnknown) + "\n");
}

const Case kCases[] = {
    {"early", 1, true},
    {"middle", 2, true},
    {"last_block", -1, false},
};

INSTANTIATE_TEST_SUITE_P(DeflatedLog, Salvage, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.label); });

// The decoder on its own: a copy reaching before the start gives unknown bytes, literals known ones.
TEST(SalvageBlocks, CopiesFromBeforeTheStartAreUnknown) {
    // A fixed-code block: literal 'a', then a copy of length 4 from distance 2, then end of block (final).
    // Bits (least significant first): header 1,1,0; 'a' = 0x61 -> code 0x30+0x61 = 0x91 (8 bits, sent MSB first);
    // length 4 = code 258 (7 bits 0000010); distance 2 = code 1 (5 bits 00001); end = 256 (7 bits 0000000).
    std::vector<int> bits = {1, 1, 0};
    const auto put = [&bits](unsigned code, int length) {
        for (int i = length - 1; i >= 0; --i)
            bits.push_back(static_cast<int>((code >> i) & 1));
    };
    put(0x91, 8);
    put(2, 7);
    put(1, 5);
    put(0, 7);
    std::vector<std::uint8_t> data((bits.size() + 7) / 8);
    for (std::size_t i = 0; i < bits.size(); ++i)
        data[i / 8] |= static_cast<std::uint8_t>(bits[i] << (i % 8));

    struct Collect : SalvageBlocks::Output {
        std::string bytes;
        std::string known;
        bool Take(std::span<const std::uint8_t> b, std::span<const std::uint8_t> k) override {
            bytes.append(b.begin(), b.end());
            for (const std::uint8_t flag : k)
                known += flag != 0 ? 'k' : 'u';
            return true;
        }
    } output;
    SalvageBlocks inflater(data);
    inflater.Restart(0, &output);
    EXPECT_EQ(inflater.Block(), SalvageBlocks::Result::StreamEnd);
    EXPECT_EQ(output.bytes, "a?a?a");
    EXPECT_EQ(output.known, "kukuk");
}

} // namespace
} // namespace zr::recover::test

namespace zr::recover::test {
namespace {

// A bzip2 entry of several blocks with a zeroed stretch in the middle: the blocks before it are saved as decoded,
// and every block after it comes back, checked by its own CRC, after the lost stretch.
TEST(Bzip2Salvage, EveryBlockAfterAHoleComesBack) {
    TempDir dir;
    const std::string log = Log() + Log(); // about 2 MB: a score of blocks of 100 kB
    ZipBuilder builder;
    builder.Add(MakeEntry("log.txt", log, 12));
    std::string archive = builder.Build(true);
    const std::size_t dataStart = 30 + 7;
    const std::size_t hole = dataStart + ZipBuilder::Compress(12, log).size() / 2;
    std::fill_n(archive.begin() + static_cast<std::ptrdiff_t>(hole), 4096, '\0');
    WriteFile(dir / "damaged.zip", archive);

    const RecoverySummary summary = Recover(dir / "damaged.zip", OutputForm::RecoveredFiles, dir.Path());
    const std::string report = ReadFile(summary.reportPath);
    ASSERT_EQ(summary.damaged, 1) << report;
    const std::string saved = ReadFile(summary.outputPath + "/log (damaged).txt");
    const std::size_t at = report.find("after a lost stretch of unknown length, bytes ");
    ASSERT_NE(at, std::string::npos) << report;
    const std::size_t first = std::stoul(report.substr(at + 46));
    ASSERT_LT(first, saved.size());
    EXPECT_EQ(saved.substr(0, first), log.substr(0, first));
    const std::size_t tail = saved.size() - first;
    EXPECT_EQ(saved.substr(first), log.substr(log.size() - tail));
    // At most the two blocks the 4 KiB touch are lost.
    EXPECT_GT(first + tail, log.size() - 2 * 100000) << report;
    EXPECT_LT(first + tail, log.size());
}

} // namespace
} // namespace zr::recover::test
