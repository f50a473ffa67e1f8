// Deflate64 entries: 7-Zip's archives extract and repair whole, damaged ones never come out as whole files, and the
// decoder takes Deflate64's own codes (lengths up to 65538, distances up to 64 KiB), any piece sizes and broken
// streams.
#include "Compressors.h"
#include "DeflateBitWriter.h"
#include "TestFiles.h"
#include "recover/decode/deflate/Deflate64Decoder.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <zlib.h>

namespace zr::recover::test {
namespace {

// Each byte is the low 8 bits of one mt19937 draw, so a seed always rebuilds the same poorly
// compressible data.
std::string RandomBytes(std::size_t size, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(rng());
    return bytes;
}

// Gives tokens "w0" to "w499" separated by spaces, with a newline about one time in nine, cut to
// exactly size bytes. Each call restarts at seed 11, so Words(100000) is a prefix of
// Words(300000).
std::string Words(std::size_t size) {
    std::mt19937 rng(11);
    std::string text;
    while (text.size() < size)
        text += "w" + std::to_string(rng() % 500) + (rng() % 9 == 0 ? "\n" : " ");
    text.resize(size);
    return text;
}

// The files of the test archive. far.bin repeats a 40 KB block 60 KB and 45 KB after it: only Deflate64's two
// extra distance codes reach that far back.
std::map<std::string, std::string> Files() {
    // In far.bin the second copy of block begins 40000 + 20000 = 60000 bytes after the first, and
    // the third begins 40000 + 5000 = 45000 after the second. Both distances are above Deflate's
    // 32768 and within 65536.
    const std::string block = RandomBytes(40000, 1);
    std::string phrase;
    // The 30-byte line repeats until the text reaches 1,000,000 bytes. It stops at 33334 lines,
    // 1,000,020 bytes, because nothing resizes it.
    for (int i = 0; phrase.size() < 1000000; ++i)
        phrase += "the same line again and again\n";
    // empty.txt puts a zero-length entry through extraction and repair, and random.bin gives data
    // that barely compresses.
    return {
        {"text.txt", Words(300000)},
        {"random.bin", RandomBytes(100000, 2)},
        {"repetitive.txt", phrase},
        {"empty.txt", ""},
        {"far.bin", block + RandomBytes(20000, 3) + block + RandomBytes(5000, 4) + block},
        {"mixed.bin", RandomBytes(70000, 5) + Words(100000)},
    };
}

// Where one entry's raw data lies in the 7-Zip archive: its ZIP method id, the offset just past
// its local header, name and extra field, and its compressed size, all as the Python listing
// prints them.
struct Stored {
    std::uint16_t method = 0;
    std::size_t dataStart = 0;
    std::size_t compressedSize = 0;
};

// What Decode ends with: the last state the decoder reported, every byte it produced, and how many
// input bytes it took in all.
struct Decoded {
    DecodeState state = DecodeState::More;
    std::string output;
    std::size_t consumed = 0;
};

// Decodes with input handed over inPiece bytes at a time and outPiece bytes of output space; a step without
// progress ends it (the decoder wants input that is not there).
Decoded Decode(const std::string& stream, std::size_t inPiece, std::size_t outPiece) {
    Deflate64Decoder decoder;
    // One output buffer is reused on every step and its bytes are copied out each time. The
    // decoder therefore has to keep the history that matches refer to itself, even when outPiece
    // is 1.
    std::vector<std::uint8_t> out(outPiece);
    Decoded result;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(stream.data());
    while (true) {
        // Input resumes where the decoder stopped taking bytes, so bytes it left on one step are
        // offered again on the next.
        const std::size_t n = std::min(inPiece, stream.size() - result.consumed);
        // The last argument is true once this piece reaches the end of the stream.
        const DecodeStep step = decoder.Step({bytes + result.consumed, n}, out, result.consumed + n == stream.size());
        result.consumed += step.consumed;
        result.output.append(reinterpret_cast<const char*>(out.data()), step.produced);
        result.state = step.state;
        if (step.state != DecodeState::More || (step.consumed == 0 && step.produced == 0))
            return result;
    }
}

// The archive 7-Zip makes of Files(), made once for all tests, and where each entry's data lies in it.
class Deflate64ArchiveTest : public testing::Test {
protected:
    // Builds the archive once for the whole suite. It writes Files() into src, has 7zz zip them
    // with Deflate64, keeps the archive bytes and records where each entry's data lies. The shared
    // state sits behind static pointers made here and deleted in TearDownTestSuite in reverse
    // order.
    static void SetUpTestSuite() {
        s_dir = new TempDir;
        s_files = new std::map<std::string, std::string>(Files());
        std::filesystem::create_directory(*s_dir / "src");
        for (const auto& [name, data] : *s_files)
            WriteFile(*s_dir / ("src/" + name), data);
        const CommandResult made = RunCommand("cd " + ShellQuote(*s_dir / "src") +
                                              " && 7zz a -tzip -mm=Deflate64 -bd -bso0 -bsp0 ../in.zip .");
        ASSERT_EQ(made.status, 0) << made.output;
        s_zip = new std::string(ReadFile(Archive()));
        // For each entry, Python reads the name and extra-field lengths at header_offset + 26 as
        // two little-endian 16-bit values, so the data starts at header_offset + 30 + n + m. Each
        // line printed is: name, method, data start, compressed size.
        const CommandResult listed =
            RunCommand(kPython +
                       " -c 'import sys,zipfile,struct; d=open(sys.argv[1],\"rb\").read()\n"
                       "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
                       "  n,m=struct.unpack_from(\"<HH\",d,i.header_offset+26)\n"
                       "  print(i.filename,i.compress_type,i.header_offset+30+n+m,i.compress_size)' " +
                       ShellQuote(Archive()));
        ASSERT_EQ(listed.status, 0) << listed.output;
        s_stored = new std::map<std::string, Stored>;
        std::istringstream lines(listed.output);
        std::string name;
        Stored stored;
        // No file name contains a space, so reading the listing word by word keeps each line's
        // four fields together.
        while (lines >> name >> stored.method >> stored.dataStart >> stored.compressedSize)
            (*s_stored)[name] = stored;
    }
    static void TearDownTestSuite() {
        delete s_stored;
        delete s_zip;
        delete s_files;
        delete s_dir;
    }

    static std::string Archive() { return *s_dir / "in.zip"; }
    // Gives the raw compressed stream of one entry, without its header, ready to hand to the
    // decoder.
    static std::string StreamOf(const std::string& name) {
        const Stored& s = s_stored->at(name);
        return s_zip->substr(s.dataStart, s.compressedSize);
    }

    static TempDir* s_dir;
    static std::map<std::string, std::string>* s_files;
    static std::string* s_zip;
    static std::map<std::string, Stored>* s_stored;
};

TempDir* Deflate64ArchiveTest::s_dir = nullptr;
std::map<std::string, std::string>* Deflate64ArchiveTest::s_files = nullptr;
std::string* Deflate64ArchiveTest::s_zip = nullptr;
std::map<std::string, Stored>* Deflate64ArchiveTest::s_stored = nullptr;

TEST_F(Deflate64ArchiveTest, DecodesSevenZipStreamsInPiecesOfAnySize) {
    for (const char* name : {"text.txt", "repetitive.txt", "far.bin", "mixed.bin"}) {
        // Method 9 is Deflate64; the check makes sure 7-Zip really used it for these files.
        ASSERT_EQ(s_stored->at(name).method, 9) << name;
        const std::string stream = StreamOf(name);
        // Piece sizes: the whole stream with 256 KiB of output room; one byte in and out; 7 in and
        // 3 out, which split codes and matches at odd places; and 4096 in with 65537 out, one byte
        // over 64 KiB.
        const std::pair<std::size_t, std::size_t> pieces[] = {
            {stream.size(), 256 * 1024}, {1, 1}, {7, 3}, {4096, 65537}};
        for (const auto& [in, out] : pieces) {
            const Decoded decoded = Decode(stream, in, out);
            EXPECT_EQ(decoded.state, DecodeState::End) << name << " " << in << "/" << out;
            EXPECT_EQ(decoded.consumed, stream.size()) << name << " " << in << "/" << out;
            EXPECT_TRUE(decoded.output == s_files->at(name)) << name << " " << in << "/" << out;
        }
    }
}

TEST_F(Deflate64ArchiveTest, FarMatchesAreBeyondDeflate) {
    // The fixture really uses distances past 32 KiB: plain inflate refuses the stream.
    const std::string stream = StreamOf("far.bin");
    // Raw inflate (negative window bits, so no zlib header) gets an output buffer larger than the
    // file, so lack of space cannot be the cause. Z_DATA_ERROR comes from distance codes 30 and
    // 31, which Deflate does not allow.
    z_stream s{};
    ASSERT_EQ(inflateInit2(&s, -MAX_WBITS), Z_OK);
    std::string out(s_files->at("far.bin").size() + 1024, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    s.avail_in = static_cast<uInt>(stream.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&s, Z_FINISH), Z_DATA_ERROR);
    inflateEnd(&s);
}

TEST_F(Deflate64ArchiveTest, ExtractAndRepairGiveBackEveryFile) {
    TempDir out;
    const RecoverySummary extracted = Recover(Archive(), OutputForm::RecoveredFiles, out.Path());
    ASSERT_EQ(extracted.failure, RecoverError::None) << extracted.failureMessage;
    // Every file, empty.txt included, must verify and come back byte for byte.
    EXPECT_EQ(extracted.verified, static_cast<int>(s_files->size()));
    EXPECT_TRUE(ReadTree(extracted.outputPath) == *s_files);

    const RecoverySummary repaired = Recover(Archive(), OutputForm::RepairedArchive, out.Path());
    ASSERT_EQ(repaired.failure, RecoverError::None) << repaired.failureMessage;
    EXPECT_EQ(repaired.verified, static_cast<int>(s_files->size()));
    // The repaired archive must pass both 7-Zip's and unzip's own tests, and must then unpack with
    // 7-Zip to the original files.
    const CommandResult sevenZip = RunCommand("7zz t -bd " + ShellQuote(repaired.outputPath));
    EXPECT_EQ(sevenZip.status, 0) << sevenZip.output;
    const CommandResult unzip = RunCommand("unzip -tq " + ShellQuote(repaired.outputPath));
    EXPECT_EQ(unzip.status, 0) << unzip.output;
    // Python prints the set of extract versions of the Deflate64 entries; exactly {21} means every
    // one of them is marked as needing version 2.1.
    const CommandResult versions = RunCommand(kPython +
                                              " -c 'import sys,zipfile; print({i.extract_version for i in "
                                              "zipfile.ZipFile(sys.argv[1]).infolist() if i.compress_type == 9})' " +
                                              ShellQuote(repaired.outputPath));
    EXPECT_EQ(versions.output, "{21}\n") << "Deflate64 needs version 2.1 to extract";
    const CommandResult unpacked =
        RunCommand("7zz x -bd -bso0 -o" + ShellQuote(out / "unpacked") + " " + ShellQuote(repaired.outputPath));
    ASSERT_EQ(unpacked.status, 0) << unpacked.output;
    EXPECT_TRUE(ReadTree(out / "unpacked") == *s_files);
}

// One damaged copy of the archive: the case label, the entry that is hit, and how it is hit.
struct DamageCase {
    const char* label;
    const char* entry;
    bool cut; // cut off 60% into the entry's data, or one byte changed in its middle
};

class Deflate64DamageTest : public Deflate64ArchiveTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(Deflate64DamageTest, TheDamagedEntryNeverComesOutWhole) {
    const DamageCase& c = GetParam();
    const Stored& target = s_stored->at(c.entry);
    std::string bytes = *s_zip;
    // A byte change hits the middle of the entry's compressed data. A cut ends the file 60% into
    // that data, so the central directory and every later byte are gone.
    std::size_t damageAt = target.dataStart + target.compressedSize / 2;
    if (c.cut) {
        damageAt = target.dataStart + target.compressedSize * 6 / 10;
        bytes.resize(damageAt);
    } else {
        // XOR 0x5A changes four bits of that one byte.
        bytes[damageAt] = static_cast<char>(bytes[damageAt] ^ 0x5A);
    }
    TempDir out;
    WriteFile(out / "damaged.zip", bytes);
    std::vector<std::string> untouched;
    // Entries that must come out whole: with a byte change, every other entry; with a cut, only
    // those whose data ends at or before the cut.
    for (const auto& [name, stored] : *s_stored) {
        if (name != c.entry && (!c.cut || stored.dataStart + stored.compressedSize <= damageAt))
            untouched.push_back(name);
    }

    const RecoverySummary extracted = Recover(out / "damaged.zip", OutputForm::RecoveredFiles, out.Path());
    ASSERT_EQ(extracted.failure, RecoverError::None) << extracted.failureMessage;
    const auto tree = ReadTree(extracted.outputPath);
    EXPECT_EQ(tree.count(c.entry), 0u) << "a damaged entry was saved under its own name";
    for (const std::string& name : untouched)
        EXPECT_TRUE(tree.count(name) == 1 && tree.at(name) == s_files->at(name)) << name;
    // Any file not marked " (damaged)" must be one of Files() with exactly its data; for an
    // unknown path, at() throws and the test fails.
    for (const auto& [path, content] : tree) {
        if (path.find(" (damaged)") == std::string::npos) {
            EXPECT_TRUE(content == s_files->at(path)) << "wrong data saved as " << path;
        }
    }

    const RecoverySummary repaired = Recover(out / "damaged.zip", OutputForm::RepairedArchive, out.Path());
    ASSERT_EQ(repaired.failure, RecoverError::None) << repaired.failureMessage;
    // The damaged entry may be counted as damaged or as left out, but at least one of the two
    // counts must show it.
    EXPECT_GE(repaired.damaged + repaired.leftOut, 1);
    const CommandResult sevenZip = RunCommand("7zz t -bd " + ShellQuote(repaired.outputPath));
    EXPECT_EQ(sevenZip.status, 0) << sevenZip.output;
    const CommandResult unpacked =
        RunCommand("7zz x -bd -bso0 -o" + ShellQuote(out / "unpacked") + " " + ShellQuote(repaired.outputPath));
    ASSERT_EQ(unpacked.status, 0) << unpacked.output;
    const auto kept = ReadTree(out / "unpacked");
    // When 7-Zip unpacks the repaired archive, the damaged entry must not be there under its own
    // name, and every untouched entry must be.
    EXPECT_EQ(kept.count(c.entry), 0u);
    for (const std::string& name : untouched)
        EXPECT_EQ(kept.count(name), 1u) << name;
}

const DamageCase kDamageCases[] = {
    {"TextCut", "text.txt", true},
    {"TextByteChanged", "text.txt", false},
    {"FarMatchesCut", "far.bin", true},
    {"FarMatchesByteChanged", "far.bin", false},
};

INSTANTIATE_TEST_SUITE_P(Damage, Deflate64DamageTest, testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Writes Deflate64 streams by hand, with the output they stand for: fixed-code blocks, stored blocks and the
// headers of dynamic blocks, for codes and faults 7-Zip never writes.
class StreamWriter {
public:
    StreamWriter& Bits(std::uint32_t value, int count) {
        m_bits.Bits(value, count);
        return *this;
    }
    StreamWriter& Code(std::uint32_t code, int length) {
        m_bits.Code(code, length);
        return *this;
    }
    // Writes the BFINAL bit, then block type 1 (fixed codes) in two bits.
    StreamWriter& FixedBlock(bool last) { return Bits(last ? 1 : 0, 1).Bits(1, 2); }
    // Writes a literal/length symbol with the fixed code. Only Literal adds to the expected
    // output; Symbol alone leaves it unchanged.
    StreamWriter& Symbol(int symbol) {
        m_bits.FixedSymbol(symbol);
        return *this;
    }
    StreamWriter& Literal(char c) {
        m_expected += c;
        return Symbol(static_cast<std::uint8_t>(c));
    }
    StreamWriter& EndOfBlock() { return Symbol(256); }
    // Lengths over 258 take code 285 with 16 extra bits; distances 32769 and beyond codes 30 and 31.
    StreamWriter& Match(std::uint32_t length, std::uint32_t distance) {
        // These are the base lengths of codes 257 to 284 and their extra bits; code 284 covers 227
        // to 258.
        static const std::uint32_t kLengthBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11, 13,  15,  17,  19,  23,
                                                    27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227};
        static const int kLengthExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2,
                                           2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};
        // Length 300 takes 285 with 297 in 16 bits. Length 40 walks down from index 27 to index 16
        // (base 35), giving symbol 273 and 5 in 3 extra bits.
        if (length > 258) {
            Symbol(285).Bits(length - 3, 16);
        } else {
            int code = 27;
            while (kLengthBase[code] > length)
                --code;
            Symbol(257 + code).Bits(length - kLengthBase[code], kLengthExtra[code]);
        }
        std::uint32_t base = 1;
        // Codes 0 to 3 take no extra bits, and code c after them takes c / 2 - 1. Each base is the
        // last base plus the last range, so code 30 starts at 32769 and code 31 at 49153, and 14
        // extra bits take code 31 up to 65536.
        for (int code = 0; code < 32; ++code) {
            const int extra = code < 4 ? 0 : code / 2 - 1;
            if (distance < base + (1u << extra)) {
                // The distance code goes out as a plain 5-bit code, as fixed blocks use.
                Code(static_cast<std::uint32_t>(code), 5).Bits(distance - base, extra);
                break;
            }
            base += 1u << extra;
        }
        // Copies one byte at a time so an overlapping match repeats: length 65538 at distance 1
        // gives 65538 copies of the last byte. A distance past the output so far adds nothing,
        // since the size only grows, so it is all or none.
        for (std::uint32_t i = 0; i < length && distance <= m_expected.size(); ++i)
            m_expected += m_expected[m_expected.size() - distance];
        return *this;
    }
    // Writes block type 0 and pads to a byte, then LEN and its ones' complement in 16 bits each,
    // then the bytes. LEN caps one stored block at 65535 bytes.
    StreamWriter& StoredBlock(const std::string& data, bool last) {
        Bits(last ? 1 : 0, 1).Bits(0, 2);
        AlignToByte();
        const auto n = static_cast<std::uint32_t>(data.size());
        Bits(n, 16).Bits(~n & 0xFFFF, 16);
        for (const char c : data)
            Bits(static_cast<std::uint8_t>(c), 8);
        m_expected += data;
        return *this;
    }
    StreamWriter& AlignToByte() {
        m_bits.AlignToByte();
        return *this;
    }

    // Pads to a whole byte, then returns everything written.
    std::string Stream() {
        AlignToByte();
        return {m_bits.Bytes().begin(), m_bits.Bytes().end()};
    }
    const std::string& Expected() const { return m_expected; }

private:
    DeflateBitWriter m_bits;
    // What a correct decoder outputs for the stream written so far; for a corrupt stream, what it
    // outputs before the error.
    std::string m_expected;
};

// The start of a final dynamic block whose code-length code gives lengths to symbols 16, 17, 18 and 0 (in that
// order), with 257 literal/length and 1 distance lengths to follow.
StreamWriter DynamicHeader(std::initializer_list<std::uint32_t> codeLengths) {
    StreamWriter w;
    // Writes BFINAL 1 and type 2, HLIT 0 (257 lengths), HDIST 0 (1 length), then HCLEN = count -
    // 4. Four lengths of 3 bits each then follow for symbols 16, 17, 18 and 0.
    w.Bits(1, 1).Bits(2, 2).Bits(0, 5).Bits(0, 5).Bits(static_cast<std::uint32_t>(codeLengths.size() - 4), 4);
    for (const std::uint32_t length : codeLengths)
        w.Bits(length, 3);
    return w;
}

// A hand-made stream, the function that writes it, and the state the decoder must end in.
struct CraftedCase {
    const char* label;
    std::function<StreamWriter()> write;
    DecodeState state;
};

class CraftedStreamTest : public testing::TestWithParam<CraftedCase> {};

TEST_P(CraftedStreamTest, DecodesToWhatWasWrittenOrStopsAsCorrupt) {
    StreamWriter writer = GetParam().write();
    const std::string stream = writer.Stream();
    // Each stream is decoded twice: whole with 300000 bytes of output room, and one byte in and
    // out at a time.
    for (const std::size_t piece : {stream.size(), std::size_t{1}}) {
        const Decoded decoded = Decode(stream, piece, piece == 1 ? 1 : 300000);
        EXPECT_EQ(decoded.state, GetParam().state) << "pieces of " << piece;
        // A corrupt stream still gives out what it decoded before the fault.
        EXPECT_TRUE(decoded.output == writer.Expected()) << "pieces of " << piece;
        if (decoded.state == DecodeState::End) {
            EXPECT_EQ(decoded.consumed, stream.size());
        }
    }
}

const CraftedCase kCraftedCases[] = {
    {"NoData", [] { return std::move(StreamWriter().FixedBlock(true).EndOfBlock()); }, DecodeState::End},
    {"LongestMatches",
     [] {
         StreamWriter w;
         // Writes 'x', then 65538 more 'x' at distance 1 (the longest Deflate64 length). Then 'y',
         // then 259 bytes at distance 2 (the shortest length needing code 285), then 40000 at
         // 32768, the farthest Deflate distance. That is 105799 bytes in all.
         w.FixedBlock(true).Literal('x').Match(65538, 1).Literal('y').Match(259, 2).Match(40000, 65536 / 2);
         return std::move(w.EndOfBlock());
     },
     DecodeState::End},
    {"FarthestDistances",
     [] {
         const std::string data = RandomBytes(65536, 9);
         StreamWriter w;
         // The 65536 random bytes go in stored blocks of 40000 and 25536, since one stored block
         // holds at most 65535.
         w.StoredBlock(data.substr(0, 40000), false).StoredBlock(data.substr(40000), false).FixedBlock(true);
         // Distances on each side of the code boundaries: 65536 and 49153 are the ends of code 31,
         // 49152 and 32769 those of code 30, and 32768 the top of code 29.
         w.Match(3, 65536).Match(300, 49153).Match(4, 49152).Match(5, 32769).Match(6, 32768);
         return std::move(w.EndOfBlock());
     },
     DecodeState::End},
    {"BlocksAfterAnEmptyStoredBlock",
     [] {
         StreamWriter w;
         // A stored block with LEN 0 must not end decoding; "a" and "bc" follow it, so the
         // expected output is "abc".
         w.StoredBlock("", false).FixedBlock(false).Literal('a').EndOfBlock().StoredBlock("bc", true);
         return w;
     },
     DecodeState::End},
    {"ReservedBlockType", [] { return std::move(StreamWriter().Bits(1, 1).Bits(3, 2)); }, DecodeState::Corrupt},
    {"StoredLengthsDisagree",
     [] { return std::move(StreamWriter().Bits(1, 1).Bits(0, 2).AlignToByte().Bits(5, 16).Bits(5, 16)); },
     DecodeState::Corrupt},
    {"DistanceBeforeTheStart",
     [] { return std::move(StreamWriter().FixedBlock(true).Literal('a').Symbol(257).Code(1, 5)); },
     DecodeState::Corrupt},
    {"LengthSymbol286", [] { return std::move(StreamWriter().FixedBlock(true).Literal('a').Symbol(286)); },
     DecodeState::Corrupt},
    {"OverSubscribedCodeLengthCode",
     [] {
         // Gives four symbols 1-bit codes, but one bit only has room for two.
         return DynamicHeader({1, 1, 1, 1});
     },
     DecodeState::Corrupt},
    {"RepeatBeforeAnyLength",
     [] {
         // Symbols 16 and 17 get the 1-bit codes 0 and 1. Code 0 is symbol 16, which repeats the
         // previous length, but no length has come before it.
         return std::move(DynamicHeader({1, 1, 0, 0}).Code(0, 1).Bits(0, 2));
     },
     DecodeState::Corrupt},
    {"MoreLengthsThanSymbols",
     [] {
         // Symbols 17 and 18 get codes 0 and 1, so code 1 with 127 in 7 bits means 11 + 127 = 138
         // zero lengths. Twice that is 276, more than the 258 the header declared.
         return std::move(DynamicHeader({0, 1, 1, 0}).Code(1, 1).Bits(127, 7).Code(1, 1).Bits(127, 7));
     },
     DecodeState::Corrupt},
    {"NoEndOfBlockCode",
     [] {
         // 138 + (11 + 109) = 258 zeros is exactly the declared count, but every length is zero,
         // so the end-of-block symbol 256 has no code.
         return std::move(DynamicHeader({0, 1, 1, 0}).Code(1, 1).Bits(127, 7).Code(1, 1).Bits(109, 7));
     },
     DecodeState::Corrupt},
};

INSTANTIATE_TEST_SUITE_P(Streams, CraftedStreamTest, testing::ValuesIn(kCraftedCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Deflate64ArchiveTest, CutStreamsNeverEnd) {
    const std::string stream = StreamOf("text.txt");
    const std::string& original = s_files->at("text.txt");
    // The cuts run from an empty stream to one byte short of the end. The decoder must ask for
    // more input, not end or report corruption. It must also take every byte it is given, and all
    // it puts out must be a prefix of text.txt.
    for (const std::size_t cut :
         {std::size_t{0}, std::size_t{1}, std::size_t{2}, stream.size() / 3, stream.size() - 2, stream.size() - 1}) {
        const Decoded decoded = Decode(stream.substr(0, cut), 4096, 65536);
        EXPECT_EQ(decoded.state, DecodeState::More) << cut;
        EXPECT_EQ(decoded.consumed, cut) << cut;
        EXPECT_TRUE(original.compare(0, decoded.output.size(), decoded.output) == 0) << cut;
    }
}

TEST_F(Deflate64ArchiveTest, ChangedBytesDecodeAlikeInAnyPieces) {
    // Whatever a damaged stream decodes to, the piece sizes do not change it, and decoding always ends.
    std::mt19937 rng(17);
    const std::string stream = StreamOf("far.bin");
    for (int round = 0; round < 200; ++round) {
        // Every fourth round uses 2000 random bytes instead of the real stream. Each round changes
        // 1 to 3 bytes by a nonzero XOR, so every chosen byte really changes.
        std::string damaged = round % 4 == 0 ? RandomBytes(2000, static_cast<std::uint32_t>(round)) : stream;
        for (int i = 0; i < 1 + round % 3; ++i)
            damaged[rng() % damaged.size()] ^= static_cast<char>(1 + rng() % 255);
        const Decoded whole = Decode(damaged, damaged.size(), 256 * 1024);
        // The pieces are drawn at random: 1 to 100 bytes of input and 1 to 70000 bytes of output
        // room, with each round's sizes coming from the same generator that picked the damage.
        const Decoded pieces = Decode(damaged, 1 + rng() % 100, 1 + rng() % 70000);
        EXPECT_EQ(whole.state, pieces.state) << round;
        if (whole.state == DecodeState::End) {
            EXPECT_EQ(whole.consumed, pieces.consumed) << round;
        }
        EXPECT_TRUE(whole.output == pieces.output) << round;
    }
}

} // namespace
} // namespace zr::recover::test
