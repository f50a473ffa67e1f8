// A flipped bit in data encrypted with the traditional cipher, in archives made by zip -e and by 7-Zip: the search
// finds exactly that bit wherever it lies, and the corrected data decrypts and decodes to the file; two flips,
// the wrong keys or a method it does not search give nothing.
#include "TestFiles.h"
#include "recover/correct/DecodeCheck.h"
#include "recover/correct/TraditionalFlipSearch.h"
#include "recover/crypt/TraditionalDecryptor.h"
#include "recover/decode/DecoderFactory.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

namespace zr::recover::test {
namespace {

const std::string kSecret = "s3cret pass";

using Bytes = std::vector<std::uint8_t>;

// Words of a small vocabulary, as the damaged-archive corpus writes its documents.
std::string Words(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::string> vocabulary;
    for (int i = 0; i < 400; ++i) {
        std::string word;
        for (std::size_t n = 2 + random() % 8; n > 0; --n)
            word += static_cast<char>('a' + random() % 16);
        vocabulary.push_back(word);
    }
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += (i == 0 ? "" : " ") + vocabulary[random() % vocabulary.size()];
    return text;
}

// One encrypted entry as the search is given it.
struct Entry {
    std::string content;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    Bytes payload; // after the 12-byte header
    TraditionalKeys keys;
};

struct Producer {
    const char* label;
    const char* command; // run in the folder of the files, writing ../LABEL.zip
    const char* file;
};

const Producer kProducers[] = {
    {"zip_deflate", "zip -q -e -P 's3cret pass' ../zip_deflate.zip report.txt", "report.txt"},
    // Random bytes, which deflate keeps in stored blocks, then text: no output there looks less new than garbage.
    {"zip_mixed", "zip -q -e -P 's3cret pass' ../zip_mixed.zip mixed.bin", "mixed.bin"},
    {"zip_stored", "zip -q -0 -e -P 's3cret pass' ../zip_stored.zip small.txt", "small.txt"},
    // Large stored text: each trial decrypts the rest, so only the place where the data turns random finds it.
    {"zip_stored_text", "zip -q -0 -e -P 's3cret pass' ../zip_stored_text.zip report.txt", "report.txt"},
    {"sevenzip_deflate", "7zz a -tzip '-ps3cret pass' -mem=ZipCrypto -bd -bso0 ../sevenzip_deflate.zip report.txt",
     "report.txt"},
    {"sevenzip_stored",
     "7zz a -tzip '-ps3cret pass' -mem=ZipCrypto -mm=Copy -bd -bso0 ../sevenzip_stored.zip small.txt", "small.txt"},
};

class Archives {
public:
    static const Entry& Get(const std::string& label) {
        static Archives archives;
        return archives.m_entries.at(label);
    }

private:
    Archives() {
        std::mt19937 random(13);
        std::string mixed(6000, '\0');
        for (char& byte : mixed)
            byte = static_cast<char>(random());
        const std::map<std::string, std::string> files{
            {"report.txt", Words(30000, 11)}, {"small.txt", Words(600, 12)}, {"mixed.bin", mixed + Words(3000, 14)}};
        std::filesystem::create_directory(m_dir / "src");
        for (const auto& [name, content] : files)
            WriteFile(m_dir / ("src/" + name), content);
        for (const Producer& producer : kProducers) {
            const CommandResult made = RunCommand("cd " + ShellQuote(m_dir / "src") + " && " + producer.command);
            EXPECT_EQ(made.status, 0) << producer.label << ": " << made.output;
            m_entries[producer.label] = Read(m_dir / (std::string(producer.label) + ".zip"), files.at(producer.file));
        }
    }

    // The archive's only entry: where its data lies, by Python's zipfile, and the keys after its header.
    static Entry Read(const std::string& path, const std::string& content) {
        const CommandResult listed = RunCommand(kPython +
                                                " -c 'import sys,zipfile,struct; d=open(sys.argv[1],\"rb\").read()\n"
                                                "i=zipfile.ZipFile(sys.argv[1]).infolist()[0]\n"
                                                "n,m=struct.unpack_from(\"<HH\",d,i.header_offset+26)\n"
                                                "print(i.header_offset+30+n+m,i.compress_size,i.compress_type,"
                                                "i.CRC,i.date_time[3]<<3|i.date_time[4]>>3)' " +
                                                ShellQuote(path));
        std::istringstream fields(listed.output);
        std::size_t start = 0;
        std::size_t compressed = 0;
        unsigned timeHigh = 0;
        Entry entry;
        fields >> start >> compressed >> entry.method >> entry.crc >> timeHigh;
        EXPECT_TRUE(fields) << listed.output;
        const std::string bytes = ReadFile(path);
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data()) + start;
        TraditionalDecryptor decryptor(
            Password(kSecret), {static_cast<std::uint8_t>(entry.crc >> 24), static_cast<std::uint8_t>(timeHigh)});
        EXPECT_TRUE(decryptor.Begin({data, TraditionalDecryptor::kHeaderSize}));
        entry.content = content;
        entry.keys = decryptor.Keys();
        entry.payload.assign(data + TraditionalDecryptor::kHeaderSize, data + compressed);
        return entry;
    }

    TempDir m_dir;
    std::map<std::string, Entry> m_entries;
};

// The payload decrypted by keys decodes, by the engine's decoder, to the entry's content.
bool DecodesToContent(Bytes payload, const Entry& entry) {
    TraditionalKeys keys = entry.keys;
    keys.Decrypt(payload);
    return DecodeCheck::Verifies(payload, entry.method, entry.crc, entry.content.size());
}

struct FlipCase {
    const char* archive;
    double where; // share of the payload before the flipped byte; 1 is the last byte
    int bit;
};

class TraditionalFlipTest : public testing::TestWithParam<FlipCase> {};

TEST_P(TraditionalFlipTest, FindsExactlyTheFlippedBit) {
    const FlipCase& c = GetParam();
    const Entry& entry = Archives::Get(c.archive);
    ASSERT_TRUE(DecodesToContent(entry.payload, entry)) << "the keys after the header open the data";
    const auto byte = std::min(entry.payload.size() - 1, static_cast<std::size_t>(entry.payload.size() * c.where));
    Bytes damaged = entry.payload;
    damaged[byte] ^= static_cast<std::uint8_t>(1u << c.bit);
    ASSERT_FALSE(DecodesToContent(damaged, entry));

    // Time enough on a busy machine: what a search costs is measured apart.
    SearchBudget budget(std::chrono::seconds(20), SearchBudget::kDefaultTrials, nullptr);
    const auto found =
        TraditionalFlipSearch(budget).Find(damaged, entry.keys, entry.method, entry.crc, entry.content.size());
    ASSERT_TRUE(found) << "byte " << byte << " of " << damaged.size() << ", " << budget.Trials() << " trials";
    EXPECT_EQ(found->byte, byte);
    EXPECT_EQ(found->bit, c.bit);
    damaged[found->byte] ^= static_cast<std::uint8_t>(1u << found->bit);
    EXPECT_TRUE(DecodesToContent(damaged, entry));
}

std::vector<FlipCase> FlipCases() {
    std::vector<FlipCase> cases;
    for (const Producer& producer : kProducers) {
        int bit = 0;
        for (const double where : {0.0, 0.1, 0.5, 0.97})
            cases.push_back({producer.label, where, bit++ * 3 % 8});
        // The last byte's lowest bit: deflate leaves its high bits unused.
        cases.push_back({producer.label, 1.0, 0});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(RealTools, TraditionalFlipTest, testing::ValuesIn(FlipCases()), [](const auto& info) {
    const int percent = static_cast<int>(info.param.where * 100);
    return std::string(info.param.archive) + "_at" + std::to_string(percent) + "percent";
});

// Nothing is claimed when no single bit explains the damage, whatever the search gets to try in its time.
TEST(TraditionalFlipTest, NothingWithoutASingleFlip) {
    for (const Producer& producer : kProducers) {
        const Entry& entry = Archives::Get(producer.label);
        Bytes twice = entry.payload;
        twice[twice.size() / 3] ^= 0x10;
        twice[twice.size() * 2 / 3] ^= 0x02;
        Bytes once = entry.payload;
        once[once.size() / 2] ^= 0x04;
        const TraditionalKeys wrongKeys(Password("wrong").Bytes());
        struct Trial {
            const char* label;
            const Bytes& payload;
            const TraditionalKeys& keys;
            std::uint16_t method;
        };
        for (const Trial& trial :
             {Trial{"two flips", twice, entry.keys, entry.method}, Trial{"wrong keys", once, wrongKeys, entry.method},
              Trial{"bzip2", once, entry.keys, kMethodBzip2}, Trial{"Deflate64", once, entry.keys, kMethodDeflate64}}) {
            SearchBudget budget(std::chrono::milliseconds(400), SearchBudget::kDefaultTrials, nullptr);
            EXPECT_FALSE(TraditionalFlipSearch(budget).Find(trial.payload, trial.keys, trial.method, entry.crc,
                                                            entry.content.size()))
                << producer.label << ": " << trial.label;
        }
    }
}

// The run's stop flag ends a search at once.
TEST(TraditionalFlipTest, StopsWhenTheRunStops) {
    const Entry& entry = Archives::Get("zip_deflate");
    Bytes damaged = entry.payload;
    damaged[damaged.size() / 2] ^= 0x01;
    SearchBudget budget(SearchBudget::kDefaultTime, SearchBudget::kDefaultTrials, [] { return false; });
    EXPECT_FALSE(
        TraditionalFlipSearch(budget).Find(damaged, entry.keys, entry.method, entry.crc, entry.content.size()));
    EXPECT_TRUE(budget.Stopped());
    EXPECT_EQ(budget.Trials(), 0u);
}

} // namespace
} // namespace zr::recover::test
