// Damage that a search can undo: a single flipped bit in stored or deflated data, and a text-mode transfer in
// either direction over a whole archive. A corrected entry comes back whole under its own name, the report names
// what was corrected, and the repaired archive holds the corrected data; anything else stays marked damaged.
#include "TestFiles.h"
#include "ZipBuilder.h"
#include "recover/Crc32.h"
#include "recover/CrcBitLocator.h"

#include <gtest/gtest.h>
#include <random>

namespace zr::recover::test {
namespace {

// Text lines and some noise: deflated, it holds LF and CR LF bytes like any compressed data.
std::string Content(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < size) {
        text += "entry line " + std::to_string(random() % 100000) + " of the log\n";
        if (random() % 4 == 0)
            for (int i = 0; i < 40; ++i)
                text += static_cast<char>(random() % 256);
    }
    text.resize(size);
    return text;
}

std::string Replace(std::string bytes, const std::string& from, const std::string& to) {
    std::string out;
    for (std::size_t at = 0; at < bytes.size();) {
        if (bytes.compare(at, from.size(), from) == 0) {
            out += to;
            at += from.size();
        } else {
            out += bytes[at++];
        }
    }
    return out;
}

enum class Damage { FlipEarly, FlipLate, LfToCrLf, CrLfToLf };

struct CorrectionCase {
    const char* label;
    std::uint16_t method;
    Descriptor descriptor;
    Damage damage;
    const char* reportSays;
};

class CorrectionTest : public testing::TestWithParam<CorrectionCase> {};

TEST_P(CorrectionTest, DamagedEntryComesBackWholeUnderItsName) {
    const CorrectionCase& c = GetParam();
    TempDir dir;
    const std::string first = Content(30000, 1);
    const std::string second = Content(3000, 2);
    ZipBuilder builder;
    builder.Add(MakeEntry("first.txt", first, c.method, c.descriptor));
    builder.Add(MakeEntry("second.txt", second, c.method, c.descriptor));
    std::string bytes = builder.Build(true);
    const std::size_t dataStart = static_cast<std::size_t>(builder.HeaderOffsets()[0]) + 30 + 9;
    const std::size_t compressed = ZipBuilder::Compress(c.method, first).size();
    if (c.damage == Damage::FlipEarly)
        bytes[dataStart + compressed / 10] ^= 0x20;
    else if (c.damage == Damage::FlipLate)
        bytes[dataStart + compressed * 9 / 10] ^= 0x01;
    else if (c.damage == Damage::LfToCrLf)
        bytes = Replace(bytes, "\n", "\r\n");
    else
        bytes = Replace(bytes, "\r\n", "\n");
    ASSERT_NE(bytes, builder.Build(true));
    WriteFile(dir / "in.zip", bytes);

    const RecoverySummary summary = Recover(dir / "in.zip", OutputForm::RecoveredFiles, dir.Path());
    const std::string report = ReadFile(summary.reportPath);
    EXPECT_EQ(summary.verified, 2) << report;
    EXPECT_EQ(ReadTree(summary.outputPath),
              (std::map<std::string, std::string>{{"first.txt", first}, {"second.txt", second}}));
    EXPECT_NE(report.find(c.reportSays), std::string::npos) << report;

    const RecoverySummary repaired = Recover(dir / "in.zip", OutputForm::RepairedArchive, dir.Path());
    EXPECT_EQ(repaired.verified, 2);
    const CommandResult test = RunCommand("unzip -tq " + ShellQuote(repaired.outputPath));
    EXPECT_EQ(test.status, 0) << test.output;
}

INSTANTIATE_TEST_SUITE_P(
    Damage, CorrectionTest,
    testing::Values(
        CorrectionCase{"StoredFlip", 0, Descriptor::None, Damage::FlipEarly,
                       "corrected one flipped bit: bit 5 (0 = lowest) of the byte at offset 3039"},
        CorrectionCase{"StoredFlipWithDescriptor", 0, Descriptor::Signed32, Damage::FlipLate, "corrected one flipped"},
        CorrectionCase{"DeflateFlip", 8, Descriptor::None, Damage::FlipLate, "corrected one flipped bit: bit 0"},
        CorrectionCase{"DeflateFlipWithDescriptor", 8, Descriptor::Signed32, Damage::FlipLate,
                       "corrected one flipped bit"},
        CorrectionCase{"StoredLfToCrLf", 0, Descriptor::None, Damage::LfToCrLf, "undid a text-mode transfer (LF to"},
        CorrectionCase{"StoredLfToCrLfWithDescriptor", 0, Descriptor::Signed32, Damage::LfToCrLf,
                       "undid a text-mode transfer (LF to"},
        CorrectionCase{"DeflateLfToCrLf", 8, Descriptor::None, Damage::LfToCrLf, "undid a text-mode transfer (LF to"},
        CorrectionCase{"DeflateLfToCrLfWithDescriptor", 8, Descriptor::Signed32, Damage::LfToCrLf,
                       "undid a text-mode transfer (LF to"},
        CorrectionCase{"StoredCrLfToLf", 0, Descriptor::None, Damage::CrLfToLf, "undid a text-mode transfer (CR LF"},
        CorrectionCase{"DeflateCrLfToLf", 8, Descriptor::None, Damage::CrLfToLf, "undid a text-mode transfer (CR LF"}),
    [](const auto& info) { return std::string(info.param.label); });

// Two flips are beyond a single-bit search: the entry stays damaged, nothing under its plain name.
TEST(CorrectionTest, TwoFlipsStayDamaged) {
    for (const std::uint16_t method : {0, 8}) {
        TempDir dir;
        const std::string data = Content(20000, 3);
        ZipBuilder builder;
        builder.Add(MakeEntry("a.txt", data, method));
        std::string bytes = builder.Build(true);
        const std::size_t compressed = ZipBuilder::Compress(method, data).size();
        bytes[30 + 5 + compressed / 3] ^= 0x10;
        bytes[30 + 5 + compressed * 2 / 3] ^= 0x02;
        WriteFile(dir / "in.zip", bytes);

        const RecoverySummary summary = Recover(dir / "in.zip", OutputForm::RecoveredFiles, dir.Path());
        const std::string report = ReadFile(summary.reportPath);
        EXPECT_EQ(summary.damaged, 1) << report;
        EXPECT_FALSE(Exists(dir / "in_recovered/a.txt"));
        EXPECT_EQ(report.find("corrected"), std::string::npos) << report;
    }
}

// The CRC-32 names the bit: every place and bit of a short message, and no answer for two flips.
TEST(CrcBitLocatorTest, NamesTheFlippedBit) {
    std::string data = Content(700, 4);
    const auto crcOf = [](const std::string& bytes) {
        Crc32 crc;
        crc.Update({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
        return crc.Value();
    };
    const std::uint32_t stated = crcOf(data);
    for (std::size_t byte = 0; byte < data.size(); byte += 37) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string flipped = data;
            flipped[byte] = static_cast<char>(flipped[byte] ^ (1 << bit));
            const auto found = CrcBitLocator::Locate(flipped.size(), crcOf(flipped), stated);
            ASSERT_TRUE(found) << byte << " " << bit;
            EXPECT_EQ(found->byte, byte);
            EXPECT_EQ(found->bit, bit);
        }
    }
    std::string twice = data;
    twice[10] ^= 1;
    twice[600] ^= 4;
    EXPECT_FALSE(CrcBitLocator::Locate(twice.size(), crcOf(twice), stated));
    EXPECT_FALSE(CrcBitLocator::Locate(data.size(), stated, stated));
}

} // namespace
} // namespace zr::recover::test
