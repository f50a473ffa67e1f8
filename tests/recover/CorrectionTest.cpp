// Damage that a search can undo: a single flipped bit in stored or deflated data, and a text-mode transfer in
// either direction over a whole archive. A corrected entry comes back whole under its own name, the report names
// what was corrected, and the repaired archive holds the corrected data; anything else stays marked damaged.
#include "Compressors.h"
#include "TestFiles.h"
#include "ZipBuilder.h"
#include "recover/correct/BitFlipSearch.h"
#include "recover/correct/DecodeCheck.h"
#include "recover/decode/Crc32.h"
#include "recover/decode/CrcBitLocator.h"
#include "recover/decode/DecoderFactory.h"
#include "recover/decode/deflate/DeflateTables.h"
#include "recover/decode/deflate/MatchTrace.h"
#include "recover/run/RecoveryEngine.h"

#include <array>
#include <chrono>
#include <gtest/gtest.h>
#include <optional>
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
    // unzip decodes none of the later methods.
    if (c.method == 0 || c.method == 8 || c.method == 12) {
        const CommandResult test = RunCommand("unzip -tq " + ShellQuote(repaired.outputPath));
        EXPECT_EQ(test.status, 0) << test.output;
    }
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
        CorrectionCase{"Bzip2LfToCrLf", 12, Descriptor::None, Damage::LfToCrLf, "undid a text-mode transfer (LF to"},
        CorrectionCase{"Bzip2LfToCrLfWithDescriptor", 12, Descriptor::Signed32, Damage::LfToCrLf,
                       "undid a text-mode transfer (LF to"},
        CorrectionCase{"LzmaLfToCrLf", 14, Descriptor::None, Damage::LfToCrLf, "undid a text-mode transfer (LF to"},
        CorrectionCase{"XzLfToCrLf", 95, Descriptor::None, Damage::LfToCrLf, "undid a text-mode transfer (LF to"},
        CorrectionCase{"ZstdLfToCrLf", 93, Descriptor::None, Damage::LfToCrLf, "undid a text-mode transfer (LF to"},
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

using Bytes = std::vector<std::uint8_t>;

Bytes ToBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Plain text lines only: deflate codes them with literals and many matches, the common case of bit rot.
std::string Text(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < size)
        text += "line " + std::to_string(random() % 1000000) + ": the quick brown fox " +
                std::to_string(random() % 97) + " jumps\n";
    text.resize(size);
    return text;
}

std::string Random(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random() % 256);
    return bytes;
}

// Whether data still decodes, by the engine's decoder, to size bytes and ends at its last byte (whatever its CRC).
bool DecodesToSize(const Bytes& data, std::uint16_t method, std::uint64_t size) {
    const auto decoder = MakeDecoder(method, size);
    std::array<std::uint8_t, 64 * 1024> out{};
    std::uint64_t produced = 0;
    std::size_t consumed = 0;
    while (true) {
        const DecodeStep step = decoder->Step(std::span<const std::uint8_t>(data).subspan(consumed), out, true);
        consumed += step.consumed;
        produced += step.produced;
        if (step.state == DecodeState::End)
            return produced == size && consumed - step.unread == data.size();
        if (step.state != DecodeState::More || (step.consumed == 0 && step.produced == 0) || produced > size)
            return false;
    }
}

// Where the matches of a deflate or Deflate64 stream start, how long they are, where their distance's extra bits
// lie and how many there are.
std::vector<std::array<std::uint32_t, 4>> MatchPlaces(const Bytes& data, std::uint16_t method, std::uint64_t size) {
    std::vector<std::array<std::uint32_t, 4>> places;
    if (const auto trace = MatchTrace::Build(data, method == 9, size, 1u << 20))
        for (const TracedMatch& match : trace->Matches())
            places.push_back({match.position, match.length, match.extraAt,
                              static_cast<std::uint32_t>(deflate::kDistanceExtra[match.distanceCode])});
    return places;
}

// The first bits from byte `from` on whose flip leaves the data decoding in step to its size. sameCodes: only
// flips that change one code for another as long (every match and its bits keep their place), not those after
// which decoding falls out of step and back in.
std::vector<BitPosition> InStepFlips(const Bytes& data, std::uint16_t method, std::uint64_t size, std::size_t from,
                                     std::size_t count, bool sameCodes = false) {
    std::vector<BitPosition> flips;
    const auto places = sameCodes ? MatchPlaces(data, method, size) : decltype(MatchPlaces(data, method, size)){};
    Bytes flipped = data;
    for (std::size_t byte = from; byte < data.size() && flips.size() < count; ++byte) {
        for (int bit = 0; bit < 8 && flips.size() < count; ++bit) {
            flipped[byte] ^= static_cast<std::uint8_t>(1u << bit);
            if (DecodesToSize(flipped, method, size) && (!sameCodes || MatchPlaces(flipped, method, size) == places))
                flips.push_back({byte, bit});
            flipped[byte] ^= static_cast<std::uint8_t>(1u << bit);
        }
    }
    return flips;
}

// A flip in the extra bits of a distance in the middle of the stream that still points inside the output.
BitPosition DistanceFlip(const Bytes& data, std::uint16_t method, std::uint64_t size) {
    const auto trace = MatchTrace::Build(data, method == 9, size, 1u << 20);
    EXPECT_TRUE(trace);
    for (const TracedMatch& match : trace->Matches()) {
        const int extra = deflate::kDistanceExtra[match.distanceCode];
        if (match.position < size / 2 || extra < 3 || ((match.distance - 1) ^ 4u) + 1 > match.position)
            continue;
        const std::uint64_t bit = match.extraAt + 2;
        return {bit / 8, static_cast<int>(bit % 8)};
    }
    ADD_FAILURE() << "no match to flip";
    return {};
}

// How a stream decodes, by the engine's decoder: to its end at its last byte (and to how many bytes), or not.
struct Decoding {
    bool ends = false;
    std::uint64_t size = 0;
};

Decoding Decode(const Bytes& data, std::uint16_t method, std::uint64_t limit) {
    const auto decoder = MakeDecoder(method, limit);
    std::array<std::uint8_t, 64 * 1024> out{};
    Decoding result;
    std::size_t consumed = 0;
    while (true) {
        const DecodeStep step = decoder->Step(std::span<const std::uint8_t>(data).subspan(consumed), out, true);
        consumed += step.consumed;
        result.size += step.produced;
        if (step.state == DecodeState::End) {
            result.ends = consumed - step.unread == data.size();
            return result;
        }
        if (step.state != DecodeState::More || (step.consumed == 0 && step.produced == 0) || result.size > limit)
            return result;
    }
}

// Flips that throw decoding out of step: the output then ends at another size, or comes back in step at the same
// size with its matches in other places, or decoding breaks.
enum class OutOfStep { OtherSize, BackInStep, Breaks };

// The first bit from byte `from` on whose flip does what kind says.
BitPosition OutOfStepFlip(const Bytes& data, std::uint16_t method, std::uint64_t size, std::size_t from,
                          OutOfStep kind) {
    const auto places = MatchPlaces(data, method, size);
    Bytes flipped = data;
    for (std::size_t byte = from; byte < data.size(); ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            flipped[byte] ^= static_cast<std::uint8_t>(1u << bit);
            const Decoding decoding = Decode(flipped, method, 2 * size);
            const bool fits = kind == OutOfStep::OtherSize    ? decoding.ends && decoding.size != size
                              : kind == OutOfStep::BackInStep ? decoding.ends && decoding.size == size &&
                                                                    MatchPlaces(flipped, method, size) != places
                                                              : !decoding.ends;
            flipped[byte] ^= static_cast<std::uint8_t>(1u << bit);
            if (fits)
                return {byte, bit};
        }
    }
    ADD_FAILURE() << "no such flip";
    return {};
}

enum class Flip { InStep, Distance, Anywhere };

struct FlipCase {
    const char* label;
    std::uint16_t method;
    bool text; // text lines, or random bytes that deflate keeps in stored blocks
    std::size_t size;
    Flip flip;
    std::size_t from; // byte of the compressed data where the flips looked for start
};

class FlipSearchTest : public testing::TestWithParam<FlipCase> {};

// Each flip is found again, exactly, and its entry then decodes whole.
TEST_P(FlipSearchTest, FindsTheFlippedBit) {
    const FlipCase& c = GetParam();
    const std::string content = c.text ? Text(c.size, 5) : Random(c.size, 6);
    const Bytes written = ToBytes(ZipBuilder::Compress(c.method, content));
    const std::uint32_t crc = Crc(content);
    std::vector<BitPosition> flips;
    // Decoding that falls out of step and back in is searched for in deflate data only.
    if (c.flip == Flip::InStep)
        flips = InStepFlips(written, c.method, content.size(), c.from, 4, c.method == 9);
    else if (c.flip == Flip::Distance)
        flips = {DistanceFlip(written, c.method, content.size())};
    else
        flips = {{c.from, 3}, {written.size() - 2, 6}};
    ASSERT_FALSE(flips.empty());
    for (const BitPosition flip : flips) {
        Bytes damaged = written;
        damaged[flip.byte] ^= static_cast<std::uint8_t>(1u << flip.bit);
        SearchBudget budget(SearchBudget::kNoTime, SearchBudget::kDefaultTrials, nullptr);
        const std::optional<BitPosition> found = BitFlipSearch(budget).Find(damaged, c.method, crc, content.size());
        ASSERT_TRUE(found) << "byte " << flip.byte << " bit " << flip.bit << " of " << written.size();
        EXPECT_EQ(found->byte, flip.byte);
        EXPECT_EQ(found->bit, flip.bit);
        damaged[found->byte] ^= static_cast<std::uint8_t>(1u << found->bit);
        EXPECT_TRUE(DecodeCheck::Verifies(damaged, c.method, crc, content.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, FlipSearchTest,
                         testing::Values(FlipCase{"DeflateLargeTextMidStream", 8, true, 205000, Flip::InStep, 5000},
                                         FlipCase{"DeflateDistanceExtraBit", 8, true, 60000, Flip::Distance, 0},
                                         FlipCase{"DeflateStoredBlock", 8, false, 40000, Flip::InStep, 20000},
                                         FlipCase{"Deflate64InStep", 9, true, 150000, Flip::InStep, 5000},
                                         FlipCase{"Deflate64DistanceExtraBit", 9, true, 60000, Flip::Distance, 0},
                                         FlipCase{"Deflate64SmallAnywhere", 9, false, 2000, Flip::Anywhere, 100},
                                         FlipCase{"Bzip2Small", 12, true, 1500, Flip::Anywhere, 60},
                                         FlipCase{"LzmaSmall", 14, true, 1500, Flip::Anywhere, 60}),
                         [](const auto& info) { return std::string(info.param.label); });

// Two flips that each keep the stream in step: no single bit explains the CRC-32, and none is claimed.
TEST(FlipSearchTest, TwoInStepFlipsFindNothing) {
    for (const std::uint16_t method : {8, 9}) {
        const std::string content = Text(80000, 7);
        const Bytes written = ToBytes(ZipBuilder::Compress(method, content));
        const std::vector<BitPosition> flips = InStepFlips(written, method, content.size(), 3000, 2, true);
        ASSERT_EQ(flips.size(), 2u);
        Bytes damaged = written;
        for (const BitPosition flip : flips)
            damaged[flip.byte] ^= static_cast<std::uint8_t>(1u << flip.bit);
        SearchBudget budget(SearchBudget::kNoTime, 20000, nullptr);
        EXPECT_FALSE(BitFlipSearch(budget).Find(damaged, method, Crc(content), content.size())) << method;
    }
}

struct OutOfStepCase {
    const char* label;
    std::uint16_t method;
    OutOfStep kind;
};

class OutOfStepFlipTest : public testing::TestWithParam<OutOfStepCase> {};

// In a 200 KB text entry, flips anywhere in the stream (the first block's header included) are found exactly,
// whatever they did to the decoding.
TEST_P(OutOfStepFlipTest, FindsTheFlippedBit) {
    const OutOfStepCase& c = GetParam();
    const std::string content = Text(205000, 9);
    const Bytes written = ToBytes(ZipBuilder::Compress(c.method, content));
    std::vector<BitPosition> flips;
    for (const std::size_t from : {std::size_t{0}, written.size() / 10, written.size() / 2})
        flips.push_back(OutOfStepFlip(written, c.method, content.size(), from, c.kind));
    if (c.kind == OutOfStep::Breaks)
        flips.push_back({0, 1}); // the first block's type, dynamic, turned into the invalid one
    for (const BitPosition flip : flips) {
        Bytes damaged = written;
        damaged[flip.byte] ^= static_cast<std::uint8_t>(1u << flip.bit);
        SearchBudget budget(SearchBudget::kNoTime, SearchBudget::kDefaultTrials, nullptr);
        const std::optional<BitPosition> found =
            BitFlipSearch(budget).Find(damaged, c.method, Crc(content), content.size());
        ASSERT_TRUE(found) << "byte " << flip.byte << " bit " << flip.bit << " of " << written.size();
        EXPECT_EQ(found->byte, flip.byte);
        EXPECT_EQ(found->bit, flip.bit);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, OutOfStepFlipTest,
                         testing::Values(OutOfStepCase{"DeflateOtherSize", 8, OutOfStep::OtherSize},
                                         OutOfStepCase{"DeflateBackInStep", 8, OutOfStep::BackInStep},
                                         OutOfStepCase{"DeflateBreaks", 8, OutOfStep::Breaks},
                                         OutOfStepCase{"Deflate64OtherSize", 9, OutOfStep::OtherSize},
                                         OutOfStepCase{"Deflate64BackInStep", 9, OutOfStep::BackInStep},
                                         OutOfStepCase{"Deflate64Breaks", 9, OutOfStep::Breaks}),
                         [](const auto& info) { return std::string(info.param.label); });

// Two flips, each of which one bit would explain alone: neither is claimed, and the search ends without its bound.
TEST(OutOfStepFlipTest, TwoFlipsFindNothing) {
    for (const std::uint16_t method : {8, 9}) {
        const std::string content = Text(120000, 10);
        const Bytes written = ToBytes(ZipBuilder::Compress(method, content));
        Bytes damaged = written;
        for (const auto& [from, kind] : {std::pair{written.size() / 4, OutOfStep::OtherSize},
                                         std::pair{written.size() * 3 / 4, OutOfStep::BackInStep}}) {
            const BitPosition flip = OutOfStepFlip(written, method, content.size(), from, kind);
            damaged[flip.byte] ^= static_cast<std::uint8_t>(1u << flip.bit);
        }
        SearchBudget budget(std::chrono::seconds(20), SearchBudget::kDefaultTrials, nullptr);
        EXPECT_FALSE(BitFlipSearch(budget).Find(damaged, method, Crc(content), content.size())) << method;
        EXPECT_FALSE(budget.BoundHit()) << method;
    }
}

// The archive as a whole: a flip mid-stream in a large deflated text entry (one that keeps decoding in step, and
// one that changes the decoded size), and in each other searched method. The report names the exact bit.
TEST(CorrectionTest, MidStreamFlipInArchiveComesBackWhole) {
    for (const std::uint16_t method : {8, 9, 12, 14}) {
        const bool large = method == 8 || method == 9;
        const std::string content = Text(large ? 205000 : 1500, 8);
        const Bytes written = ToBytes(ZipBuilder::Compress(method, content));
        std::vector<BitPosition> flips{{written.size() / 2, 4}};
        if (large)
            flips = {InStepFlips(written, method, content.size(), 5000, 1, true).at(0),
                     OutOfStepFlip(written, method, content.size(), 5000, OutOfStep::OtherSize)};
        for (const BitPosition flip : flips) {
            TempDir dir;
            ZipBuilder builder;
            builder.Add(MakeEntry("log.txt", content, method));
            std::string bytes = builder.Build(true);
            const std::size_t dataStart = 30 + 7;
            bytes[dataStart + flip.byte] = static_cast<char>(bytes[dataStart + flip.byte] ^ (1 << flip.bit));
            WriteFile(dir / "in.zip", bytes);

            // A run's own number of trials: a flip mid-stream takes many.
            RecoveryRequest request = Request(dir / "in.zip", OutputForm::RecoveredFiles, dir.Path());
            request.searches = SearchLimits::TrialsOnly();
            std::atomic<int> running{1};
            const RecoverySummary summary = RecoveryEngine(running, nullptr).Run(request);
            const std::string report = ReadFile(summary.reportPath);
            EXPECT_EQ(summary.verified, 1) << method << report;
            EXPECT_EQ(ReadTree(summary.outputPath), (std::map<std::string, std::string>{{"log.txt", content}}));
            const std::string says = "corrected one flipped bit: bit " + std::to_string(flip.bit) +
                                     " (0 = lowest) of the byte at offset " + std::to_string(dataStart + flip.byte);
            EXPECT_NE(report.find(says), std::string::npos) << report;
        }
    }
}

enum class CrcField { LocalHeader, Descriptor, Central };

struct CrcFieldCase {
    const char* label;
    CrcField flipped;
    Descriptor descriptor;
    bool centralDirectory;
    bool verified;
    const char* reportSays;
};

class CrcFieldTest : public testing::TestWithParam<CrcFieldCase> {};

// A flipped bit in a stated CRC-32 leaves the data whole; it counts as verified only when another copy agrees.
TEST_P(CrcFieldTest, SaysWhichCopyIsWrong) {
    const CrcFieldCase& c = GetParam();
    TempDir dir;
    const std::string content = Text(20000, 9);
    ZipBuilder builder;
    builder.Add(MakeEntry("a.txt", content, 8, c.descriptor));
    std::string bytes = builder.Build(c.centralDirectory);
    const std::size_t compressed = ZipBuilder::Compress(8, content).size();
    const std::size_t field = c.flipped == CrcField::LocalHeader  ? 14
                              : c.flipped == CrcField::Descriptor ? 30 + 5 + compressed + 4
                                                                  : bytes.find(std::string("PK\1\2", 4)) + 16;
    bytes[field + 1] ^= 0x08; // bit 11 of the CRC-32
    WriteFile(dir / "in.zip", bytes);

    const RecoverySummary summary = Recover(dir / "in.zip", OutputForm::RecoveredFiles, dir.Path());
    const std::string report = ReadFile(summary.reportPath);
    EXPECT_EQ(summary.verified, c.verified ? 1 : 0) << report;
    EXPECT_EQ(Exists(dir / "in_recovered/a.txt"), c.verified) << report;
    EXPECT_NE(report.find(c.reportSays), std::string::npos) << report;
    EXPECT_EQ(report.find("corrected one flipped"), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(
    Copies, CrcFieldTest,
    testing::Values(CrcFieldCase{"LocalHeaderWithCentral", CrcField::LocalHeader, Descriptor::None, true, true,
                                 "the CRC-32 in the local header has one flipped bit (bit 11, 0 = lowest); the copy "
                                 "in the central directory matches the data"},
                    CrcFieldCase{"LocalHeaderAlone", CrcField::LocalHeader, Descriptor::None, false, false,
                                 "the CRC-32 in the local header differs from the data's in exactly one bit (bit 11"},
                    CrcFieldCase{"CentralWithLocalHeader", CrcField::Central, Descriptor::None, true, true,
                                 "the CRC-32 in the central directory has one flipped bit (bit 11"},
                    CrcFieldCase{"DescriptorWithCentral", CrcField::Descriptor, Descriptor::Signed32, true, true,
                                 "the CRC-32 in the data descriptor has one flipped bit (bit 11, 0 = lowest); the "
                                 "copy in the central directory"},
                    CrcFieldCase{"DescriptorAlone", CrcField::Descriptor, Descriptor::Signed32, false, false,
                                 "the CRC-32 in the data descriptor differs from the data's in exactly one bit"}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace zr::recover::test
