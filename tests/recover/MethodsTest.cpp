// Every decoder, with every place the CRC and sizes can stand: each entry is verified, the repaired archive
// reads back in other tools, and the extracted files equal the originals.
#include "Compressors.h"
#include "TestFiles.h"
#include "ZipBuilder.h"
#include "recover/output/DosTimestamp.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace zr::recover::test {
namespace {

// One decoder case: its ZIP method number, whether the LZMA data ends without an end marker, where
// the CRC and sizes are written, and whether Python can check the result.
struct MethodCase {
    const char* label;
    std::uint16_t method;
    bool lzmaWithoutMarker;
    Descriptor descriptor;
    bool pythonReads; // Python's zipfile decodes the method
};

// Makes compressible text from an LCG: words "word0" to "word96", about one in eight followed by a
// newline, then cut to exactly size bytes.
std::string Text(int seed, std::size_t size) {
    std::string text;
    // Multiplying the seed by 2654435761 spreads seeds 1 and 2 to distant starting states.
    std::uint32_t x = static_cast<std::uint32_t>(seed) * 2654435761u + 1;
    while (text.size() < size) {
        x = x * 1103515245u + 12345u;
        text += "word" + std::to_string((x >> 16) % 97) + ((x & 7) == 0 ? "\n" : " ");
    }
    text.resize(size);
    return text;
}

// Each byte is the top byte of an LCG step, giving data that compresses poorly.
std::string Binary(std::size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t x = 7;
    for (char& c : bytes) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    return bytes;
}

RawEntry Entry(const MethodCase& c, std::string name, std::string data) {
    RawEntry e = MakeEntry(std::move(name), std::move(data), c.method, c.descriptor);
    // Swaps the builder's compressed bytes for an LZMA stream that has no end marker, so the
    // decoder has to stop on the recorded size alone.
    if (c.lzmaWithoutMarker) {
        e.compressed = Lzma(e.data, LzmaEnd::WithoutMarker);
        e.compressedGiven = true;
    }
    return e;
}

class MethodsTest : public testing::TestWithParam<MethodCase> {
protected:
    void SetUp() override {
        const MethodCase& c = GetParam();
        // A text past 64 KiB, a binary in a subfolder, a short text and an empty file cover long,
        // incompressible, small and zero-size data.
        m_files = {{"a.txt", Text(1, 70000)}, {"dir/b.bin", Binary(5000)}, {"c.txt", Text(2, 300)}, {"e.txt", ""}};
        ZipBuilder builder;
        for (const auto& [name, data] : m_files)
            builder.Add(Entry(c, name, data));
        WriteFile(m_dir / "in.zip", builder.Build(false)); // no central directory
    }

    TempDir m_dir;
    std::map<std::string, std::string> m_files;
};

TEST_P(MethodsTest, RepairVerifiesEveryEntryAndWritesAReadableArchive) {
    const RecoverySummary summary = Recover(m_dir / "in.zip", OutputForm::RepairedArchive, m_dir.Path());
    ASSERT_EQ(summary.failure, RecoverError::None) << summary.failureMessage;
    EXPECT_EQ(summary.verified, 4);
    EXPECT_EQ(summary.Entries(), 4);
    // Without its end record the archive may have held more: not a complete run.
    EXPECT_FALSE(summary.endFound);
    EXPECT_FALSE(summary.Complete());
    EXPECT_EQ(summary.outputPath, m_dir / "in_repaired.zip");
    if (GetParam().pythonReads) {
        const CommandResult check =
            RunCommand(kPython +
                       " -c 'import sys,zipfile; z=zipfile.ZipFile(sys.argv[1]); assert z.testzip() is None; "
                       "print(sorted(z.namelist()))' " +
                       ShellQuote(summary.outputPath));
        EXPECT_EQ(check.status, 0) << check.output;
        // Python prints the sorted name list, so the order entries were written in does not
        // matter.
        EXPECT_EQ(check.output, "['a.txt', 'c.txt', 'dir/b.bin', 'e.txt']\n");
    }
    // Whatever the method, the repaired archive must recover completely again.
    TempDir again;
    const RecoverySummary second = Recover(summary.outputPath, OutputForm::RecoveredFiles, again.Path());
    EXPECT_EQ(second.verified, 4);
    EXPECT_TRUE(second.Complete());
    // A second extraction names its folder after the repaired archive's stem, giving
    // "in_repaired_recovered".
    EXPECT_EQ(ReadFile(again / "in_repaired_recovered/a.txt"), m_files["a.txt"]);
}

TEST_P(MethodsTest, ExtractSavesEveryFileWithItsTime) {
    const RecoverySummary summary = Recover(m_dir / "in.zip", OutputForm::RecoveredFiles, m_dir.Path());
    ASSERT_EQ(summary.failure, RecoverError::None) << summary.failureMessage;
    EXPECT_EQ(summary.verified, 4);
    // "dir/" is expected because dir/b.bin makes a folder, which ReadTree lists with a trailing
    // slash and empty content.
    std::map<std::string, std::string> expected = {{"dir/", ""}};
    for (const auto& [name, data] : m_files)
        expected[name] = data;
    EXPECT_EQ(ReadTree(m_dir / "in_recovered"), expected);
    struct stat st {};
    ASSERT_EQ(::stat((m_dir / "in_recovered/c.txt").c_str(), &st), 0);
    // The saved modification time must equal DosTimestamp's conversion of this fixed DOS date and
    // time pair.
    EXPECT_EQ(st.st_mtim.tv_sec, DosTimestamp(0x5A4F, 0x7A3C)->tv_sec);
}

// Methods 0, 8, 9, 12, 14, 93 and 95, each with several descriptor forms; Python is not asked to
// read Deflate64, Zstandard or Xz archives.
const MethodCase kCases[] = {
    {"Stored", 0, false, Descriptor::None, true},
    {"StoredSigned32", 0, false, Descriptor::Signed32, true},
    {"StoredUnsigned32", 0, false, Descriptor::Unsigned32, true},
    {"StoredSigned64", 0, false, Descriptor::Signed64, true},
    {"StoredUnsigned64", 0, false, Descriptor::Unsigned64, true},
    {"Deflate", 8, false, Descriptor::None, true},
    {"DeflateSigned32", 8, false, Descriptor::Signed32, true},
    {"DeflateUnsigned32", 8, false, Descriptor::Unsigned32, true},
    {"DeflateSigned64", 8, false, Descriptor::Signed64, true},
    {"DeflateUnsigned64", 8, false, Descriptor::Unsigned64, true},
    {"Deflate64", 9, false, Descriptor::None, false},
    {"Deflate64Signed32", 9, false, Descriptor::Signed32, false},
    {"Deflate64Unsigned64", 9, false, Descriptor::Unsigned64, false},
    {"Bzip2", 12, false, Descriptor::None, true},
    {"Bzip2Unsigned32", 12, false, Descriptor::Unsigned32, true},
    {"LzmaWithMarker", 14, false, Descriptor::None, true},
    {"LzmaWithMarkerSigned32", 14, false, Descriptor::Signed32, true},
    {"LzmaWithoutMarker", 14, true, Descriptor::None, true},
    {"Zstandard", 93, false, Descriptor::None, false},
    {"ZstandardSigned64", 93, false, Descriptor::Signed64, false},
    {"Xz", 95, false, Descriptor::None, false},
    {"XzUnsigned64", 95, false, Descriptor::Unsigned64, false},
};

INSTANTIATE_TEST_SUITE_P(Methods, MethodsTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace zr::recover::test
