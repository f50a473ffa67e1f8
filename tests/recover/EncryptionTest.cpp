// Encrypted entries from zip -e and 7-Zip (traditional encryption, AES with 128-, 192- and 256-bit keys, AE-1 and
// AE-2): the right password gives every file back and keeps the repaired archive encrypted; a wrong one or none
// opens nothing and writes nothing for them; damage never comes out as a whole file, unless one flipped bit was
// found and undone.
#include "TestFiles.h"
#include "recover/crypt/DecryptingDecoder.h"
#include "recover/crypt/TraditionalDecryptor.h"
#include "recover/decode/DecoderFactory.h"
#include "recover/run/RecoveryEngine.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

namespace zr::recover::test {
namespace {

const std::string kSecret = "s3cret pass";
// The files' time: it holds a LF as a DOS time (19:40:20 UTC) and as a Unix time, so that headers gain CRs in a
// text-mode transfer on every run, as they do whenever a file's time holds one.
constexpr long kFileTime = 1794771620;

std::string RandomBytes(std::size_t size, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(rng());
    return bytes;
}

std::map<std::string, std::string> Files() {
    std::string text;
    for (int i = 0; text.size() < 300000; ++i)
        text += "line " + std::to_string(i * 7919 % 100003) + " of the log\n";
    return {{"text.txt", text}, {"random.bin", RandomBytes(50000, 1)}, {"small.txt", "hello\n"}};
}

struct ArchiveKind {
    const char* label;
    const char* command; // run in the folder of the files, writing ../NAME.zip
    bool traditional;
    bool stored;            // the files are stored, not compressed
    std::size_t headerSize; // the encryption header's: the traditional 12 bytes, an AES salt and verifier
};

// AE-1 is AE-2 with the CRC-32 stated: 7-Zip writes AE-2, so the test turns its archive into AE-1.
const char* kToAe1 = " -c 'import sys,struct,zipfile,zlib\n"
                     "p=sys.argv[1]; d=bytearray(open(p,\"rb\").read()); z=zipfile.ZipFile(p)\n"
                     "for i in z.infolist():\n"
                     "  c=zlib.crc32(open(i.filename,\"rb\").read())\n"
                     "  h=i.header_offset; n,m=struct.unpack_from(\"<HH\",d,h+26); struct.pack_into(\"<I\",d,h+14,c)\n"
                     "  x=d.find(b\"\\x01\\x99\\x07\\x00\",h+30+n,h+30+n+m); struct.pack_into(\"<H\",d,x+4,1)\n"
                     "  e=d.find(b\"PK\\x01\\x02\"+d[h+4:h+6]) if False else None\n"
                     "cd=d.find(b\"PK\\x01\\x02\")\n"
                     "while cd>=0:\n"
                     "  n,m,k=struct.unpack_from(\"<HHH\",d,cd+28); name=bytes(d[cd+46:cd+46+n]).decode()\n"
                     "  struct.pack_into(\"<I\",d,cd+16,zlib.crc32(open(name,\"rb\").read()))\n"
                     "  x=d.find(b\"\\x01\\x99\\x07\\x00\",cd+46+n,cd+46+n+m); struct.pack_into(\"<H\",d,x+4,1)\n"
                     "  cd=d.find(b\"PK\\x01\\x02\",cd+46)\n"
                     "open(p,\"wb\").write(d)' ";

const ArchiveKind kKinds[] = {
    {"zip_deflate", "zip -q -e -P 's3cret pass' ../zip_deflate.zip *", true, false, 12},
    {"zip_stored", "zip -q -0 -e -P 's3cret pass' ../zip_stored.zip *", true, true, 12},
    {"sevenzip_zipcrypto", "7zz a -tzip '-ps3cret pass' -mem=ZipCrypto -bd -bso0 ../sevenzip_zipcrypto.zip *", true,
     false, 12},
    {"aes128", "7zz a -tzip '-ps3cret pass' -mem=AES128 -bd -bso0 ../aes128.zip *", false, false, 10},
    {"aes192", "7zz a -tzip '-ps3cret pass' -mem=AES192 -bd -bso0 ../aes192.zip *", false, false, 14},
    {"aes256_stored", "7zz a -tzip '-ps3cret pass' -mem=AES256 -mm=Copy -bd -bso0 ../aes256_stored.zip *", false, true,
     18},
    {"ae1", "", false, false, 18},
};

struct Located {
    std::size_t dataStart = 0;
    std::size_t compressedSize = 0;
};

class EncryptedArchives : public testing::TestWithParam<ArchiveKind> {
protected:
    static void SetUpTestSuite() {
        s_dir = new TempDir;
        s_files = new std::map<std::string, std::string>(Files());
        std::filesystem::create_directory(*s_dir / "src");
        for (const auto& [name, data] : *s_files)
            WriteFile(*s_dir / ("src/" + name), data);
        for (const ArchiveKind& kind : kKinds) {
            std::string command = kind.command;
            if (std::string(kind.label) == "ae1")
                command = "7zz a -tzip '-ps3cret pass' -mem=AES256 -bd -bso0 ../ae1.zip * && " + kPython + kToAe1 +
                          "../ae1.zip";
            const CommandResult made =
                RunCommand("cd " + ShellQuote(*s_dir / "src") + " && export TZ=UTC && touch -d @" +
                           std::to_string(kFileTime) + " * && " + command);
            ASSERT_EQ(made.status, 0) << kind.label << ": " << made.output;
        }
        WriteFile(*s_dir / "password.txt", kSecret + "\n");
    }
    static void TearDownTestSuite() {
        delete s_files;
        delete s_dir;
    }

    static std::string Archive() { return *s_dir / (std::string(GetParam().label) + ".zip"); }

    // Where each entry's data (encryption header included) lies in the archive.
    static std::map<std::string, Located> Locate(const std::string& path) {
        const CommandResult listed = RunCommand(kPython +
                                                " -c 'import sys,zipfile,struct; d=open(sys.argv[1],\"rb\").read()\n"
                                                "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
                                                "  n,m=struct.unpack_from(\"<HH\",d,i.header_offset+26)\n"
                                                "  print(i.filename,i.header_offset+30+n+m,i.compress_size)' " +
                                                ShellQuote(path));
        std::map<std::string, Located> located;
        std::istringstream lines(listed.output);
        std::string name;
        Located at;
        while (lines >> name >> at.dataStart >> at.compressedSize)
            located[name] = at;
        return located;
    }

    // threads: 1 measures the entries in order, so that later ones find the password proven by earlier ones.
    // searches: none for the tests' own limits.
    static RecoverySummary Run(const std::string& path, OutputForm mode, const std::string& destination,
                               std::optional<std::string> password, bool json = false, int threads = 0,
                               std::optional<SearchLimits> searches = std::nullopt) {
        std::atomic<int> running{1};
        RecoveryEngine engine(running, nullptr, threads);
        RecoveryRequest request = Request(path, mode, destination);
        if (searches)
            request.searches = *searches;
        request.jsonReport = json;
        PasswordKeeper passwords(password ? std::optional<Password>(Password(*password)) : std::nullopt);
        request.passwords = &passwords;
        return engine.Run(request);
    }

    static TempDir* s_dir;
    static std::map<std::string, std::string>* s_files;
};

TempDir* EncryptedArchives::s_dir = nullptr;
std::map<std::string, std::string>* EncryptedArchives::s_files = nullptr;

TEST_P(EncryptedArchives, TheRightPasswordGivesBackEveryFileAndKeepsTheRepairEncrypted) {
    const int count = static_cast<int>(s_files->size());
    TempDir out;
    const RecoverySummary extracted = Run(Archive(), OutputForm::RecoveredFiles, out.Path(), kSecret);
    ASSERT_EQ(extracted.failure, RecoverError::None) << extracted.failureMessage;
    EXPECT_EQ(extracted.verified, count);
    EXPECT_TRUE(ReadTree(extracted.outputPath) == *s_files);
    const std::string report = ReadFile(extracted.reportPath);
    EXPECT_EQ(report.find(kSecret), std::string::npos) << "the password is never written";
    EXPECT_EQ(report.find("verified by its authentication code") != std::string::npos,
              !GetParam().traditional && std::string(GetParam().label) != "ae1")
        << report;

    const RecoverySummary repaired = Run(Archive(), OutputForm::RepairedArchive, out.Path(), kSecret);
    ASSERT_EQ(repaired.failure, RecoverError::None) << repaired.failureMessage;
    EXPECT_EQ(repaired.verified, count);
    EXPECT_TRUE(repaired.Complete());
    const CommandResult tested = RunCommand("7zz t -bd '-p" + kSecret + "' " + ShellQuote(repaired.outputPath));
    EXPECT_EQ(tested.status, 0) << tested.output;
    const CommandResult locked = RunCommand("7zz t -bd -pwrong " + ShellQuote(repaired.outputPath));
    EXPECT_NE(locked.status, 0) << "the repaired archive stays encrypted";
    if (GetParam().traditional) {
        const CommandResult unzip = RunCommand("unzip -tq -P '" + kSecret + "' " + ShellQuote(repaired.outputPath));
        EXPECT_EQ(unzip.status, 0) << unzip.output;
    }
}

TEST_P(EncryptedArchives, AWrongPasswordOrNoneOpensNothingAndWritesNothing) {
    const int count = static_cast<int>(s_files->size());
    for (const std::optional<std::string>& password :
         {std::optional<std::string>("wrong"), std::optional<std::string>()}) {
        TempDir out;
        const RecoverySummary extracted = Run(Archive(), OutputForm::RecoveredFiles, out.Path(), password, true);
        ASSERT_EQ(extracted.failure, RecoverError::None) << extracted.failureMessage;
        EXPECT_EQ(extracted.verified, 0);
        EXPECT_EQ(extracted.wrongPassword, password ? count : 0);
        EXPECT_EQ(extracted.encryptedLocked, password ? 0 : count);
        EXPECT_EQ(extracted.outputPath, "") << "no folder is left behind";
        const std::string report = ReadFile(extracted.reportPath);
        EXPECT_NE(report.find(password ? "Wrong password: encrypted entries the password given does not open: 3;"
                                       : "Encrypted: entries not opened, as no password was given: 3;"),
                  std::string::npos)
            << report;
        // The JSON report counts the same.
        const CommandResult counts = RunCommand(kPython +
                                                " -c 'import json,sys; s=json.load(open(sys.argv[1]))[\"summary\"]\n"
                                                "print(s[\"encrypted_not_opened\"], s[\"wrong_password\"])' " +
                                                ShellQuote(extracted.jsonReportPath));
        EXPECT_EQ(counts.output, password ? "0 3\n" : "3 0\n") << counts.output;

        // Repair copies them unchecked, as they stand.
        const RecoverySummary repaired = Run(Archive(), OutputForm::RepairedArchive, out.Path(), password);
        EXPECT_EQ(repaired.notVerified, count);
        const CommandResult tested = RunCommand("7zz t -bd '-p" + kSecret + "' " + ShellQuote(repaired.outputPath));
        EXPECT_EQ(tested.status, 0) << tested.output;
    }
}

struct Damage {
    const char* label;
    bool cut; // the archive cut off in the middle of the entry's data, or two bits of one byte changed
};

class DamagedEncryptedArchives : public EncryptedArchives {};

// Whatever the damage, the hit entry never comes out as a whole file, and every other one does.
TEST_P(DamagedEncryptedArchives, TheDamagedEntryNeverComesOutWhole) {
    for (const Damage damage : {Damage{"two bits changed", false}, Damage{"cut", true}}) {
        const std::map<std::string, Located> located = Locate(Archive());
        const Located& target = located.at("text.txt");
        std::string bytes = ReadFile(Archive());
        const std::size_t middle = target.dataStart + target.compressedSize / 2;
        if (damage.cut)
            bytes.resize(middle);
        else
            bytes[middle] = static_cast<char>(bytes[middle] ^ 0x21);
        TempDir out;
        WriteFile(out / "damaged.zip", bytes);
        const RecoverySummary extracted = Run(out / "damaged.zip", OutputForm::RecoveredFiles, out.Path(), kSecret);
        ASSERT_EQ(extracted.failure, RecoverError::None) << extracted.failureMessage;
        const std::map<std::string, std::string> tree = ReadTree(extracted.outputPath);
        EXPECT_EQ(tree.count("text.txt"), 0u) << damage.label;
        for (const auto& [name, data] : *s_files) {
            const bool after = located.at(name).dataStart > target.dataStart;
            if (name == "text.txt" || (damage.cut && after))
                continue;
            EXPECT_TRUE(tree.count(name) == 1 && tree.at(name) == data) << damage.label << ": " << name;
        }
        for (const auto& [name, data] : tree)
            if (damage.cut && name.find("(damaged)") != std::string::npos) {
                EXPECT_EQ(s_files->at("text.txt").compare(0, data.size(), data), 0) << "what was cut off is a prefix";
            }

        const RecoverySummary repaired = Run(out / "damaged.zip", OutputForm::RepairedArchive, out.Path(), kSecret);
        EXPECT_EQ(repaired.damaged + repaired.notVerified + repaired.wrongPassword >= 1, true) << damage.label;
        const CommandResult tested = RunCommand("7zz t -bd '-p" + kSecret + "' " + ShellQuote(repaired.outputPath));
        EXPECT_EQ(tested.status, 0) << damage.label << ": " << tested.output;
    }
}

// One flipped bit in the encrypted bytes is found, undone and named in the report; the repaired archive keeps the
// entry encrypted, now whole. Where the CRC-32 is stated (traditional, AE-1) a flip anywhere; where only the
// authentication code checks (AE-2), a flip that breaks decoding, lies in a small entry or in the code itself. A
// flip in the encryption header is searched for once the password has opened an earlier entry.
TEST_P(DamagedEncryptedArchives, OneFlippedBitIsFoundAndUndone) {
    struct Flip {
        const char* file;
        std::size_t fromStart; // bytes into the entry's data; counted from its end when fromEnd
        bool fromEnd;
        int bit;
        bool needsCrc;         // only a stated CRC-32 can tell which bit it is
        bool needsDecoding;    // a compressed stream narrows the search; in stored data it would cost too much
        const char* only = ""; // the kind of archive it is meant for, when not all
    };
    const ArchiveKind& kind = GetParam();
    const bool crcStated = kind.traditional || std::string(kind.label) == "ae1";
    const std::map<std::string, Located> located = Locate(Archive());
    const std::size_t middle = located.at("text.txt").compressedSize / 2;
    const std::size_t header = kind.headerSize;
    for (const Flip flip :
         {Flip{"text.txt", middle, false, 3, true, true}, Flip{"text.txt", 25, false, 3, false, true},
          Flip{"small.txt", 11, true, 3, false, false}, Flip{"text.txt", 1, true, 3, false, false},
          Flip{"text.txt", 210, true, 3, false, false}, Flip{"text.txt", 0, false, 3, false, false},
          Flip{"text.txt", header - 1, false, 3, false, false},
          // A letter of the stored text turned into a byte value the text never holds: the likeliest place.
          Flip{"text.txt", middle, false, 7, false, false, "aes256_stored"}}) {
        if ((flip.needsCrc && !crcStated) || (flip.needsDecoding && kind.stored) ||
            (*flip.only != '\0' && std::string(flip.only) != kind.label))
            continue;
        const Located& target = located.at(flip.file);
        const std::size_t at =
            target.dataStart + (flip.fromEnd ? target.compressedSize - flip.fromStart : flip.fromStart);
        std::string bytes = ReadFile(Archive());
        bytes[at] = static_cast<char>(bytes[at] ^ (1 << flip.bit));
        const std::string where = std::string(flip.file) + " at " + std::to_string(at);
        TempDir out;
        WriteFile(out / "damaged.zip", bytes);
        // A run's own number of trials: some of these flips take many.
        const RecoverySummary extracted = Run(out / "damaged.zip", OutputForm::RecoveredFiles, out.Path(), kSecret,
                                              false, 1, SearchLimits::TrialsOnly());
        ASSERT_EQ(extracted.failure, RecoverError::None) << extracted.failureMessage;
        EXPECT_TRUE(ReadTree(extracted.outputPath) == *s_files) << where;
        const std::string report = ReadFile(extracted.reportPath);
        EXPECT_NE(report.find("corrected one flipped bit of the encrypted data: bit " + std::to_string(flip.bit) +
                              " (0 = lowest) of the byte at offset " + std::to_string(at)),
                  std::string::npos)
            << where << "\n"
            << report;

        const RecoverySummary repaired = Run(out / "damaged.zip", OutputForm::RepairedArchive, out.Path(), kSecret,
                                             false, 1, SearchLimits::TrialsOnly());
        EXPECT_EQ(repaired.verified, static_cast<int>(s_files->size())) << where;
        const CommandResult tested = RunCommand("7zz t -bd '-p" + kSecret + "' " + ShellQuote(repaired.outputPath));
        EXPECT_EQ(tested.status, 0) << where << ": " << tested.output;
        const CommandResult locked = RunCommand("7zz t -bd -pwrong " + ShellQuote(repaired.outputPath));
        EXPECT_NE(locked.status, 0) << "the repaired archive stays encrypted";
    }
}

// A text-mode transfer turned every LF of the archive into CR LF, in the encrypted bytes too: the CRs it added are
// dropped again, each entry checked by opening it, and the repaired archive holds every file encrypted as before.
TEST_P(DamagedEncryptedArchives, ATextModeTransferIsUndone) {
    std::string bytes;
    for (const char c : ReadFile(Archive())) {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    TempDir out;
    WriteFile(out / "damaged.zip", bytes);
    const RecoverySummary extracted = Run(out / "damaged.zip", OutputForm::RecoveredFiles, out.Path(), kSecret);
    ASSERT_EQ(extracted.failure, RecoverError::None) << extracted.failureMessage;
    const std::string report = ReadFile(extracted.reportPath);
    EXPECT_TRUE(ReadTree(extracted.outputPath) == *s_files) << report;
    EXPECT_NE(report.find("undid a text-mode transfer (LF to CR LF)"), std::string::npos) << report;
    const RecoverySummary repaired = Run(out / "damaged.zip", OutputForm::RepairedArchive, out.Path(), kSecret);
    EXPECT_EQ(repaired.verified, static_cast<int>(s_files->size()));
    const CommandResult tested = RunCommand("7zz t -bd '-p" + kSecret + "' " + ShellQuote(repaired.outputPath));
    EXPECT_EQ(tested.status, 0) << tested.output;
}

std::string Label(const testing::TestParamInfo<ArchiveKind>& info) {
    return info.param.label;
}

INSTANTIATE_TEST_SUITE_P(RealTools, EncryptedArchives, testing::ValuesIn(kKinds), Label);
INSTANTIATE_TEST_SUITE_P(RealTools, DamagedEncryptedArchives, testing::ValuesIn(kKinds), Label);

// A transfer that put a CR into the encryption header itself fails the password check: the entry is still opened,
// even as the first of its archive, before any other entry could prove the password right.
TEST(EncryptedTransfer, AHeaderThatGainedACrIsOpenedAsTheFirstEntry) {
    for (const std::string tool : {"zip -q -e -P 's3cret pass' ../one.zip small.txt",
                                   "7zz a -tzip '-ps3cret pass' -mem=AES256 -bd -bso0 ../one.zip small.txt"}) {
        TempDir dir;
        std::filesystem::create_directory(dir / "src");
        WriteFile(dir / "src/small.txt", "hello\n");
        // The encryption header's bytes are random: made again until they hold a LF (about 1 in 25).
        std::string bytes;
        for (int attempt = 0; attempt < 400 && bytes.empty(); ++attempt) {
            std::filesystem::remove(dir / "one.zip");
            ASSERT_EQ(RunCommand("cd " + ShellQuote(dir / "src") + " && export TZ=UTC && touch -d @" +
                                 std::to_string(kFileTime) + " small.txt && " + tool)
                          .status,
                      0)
                << tool;
            const std::string archive = ReadFile(dir / "one.zip");
            const std::size_t start =
                30 + static_cast<unsigned char>(archive[26]) + 256u * static_cast<unsigned char>(archive[27]) +
                static_cast<unsigned char>(archive[28]) + 256u * static_cast<unsigned char>(archive[29]);
            // Not its first byte: a CR before that one falls between the local header and the data.
            if (archive.substr(start + 1, 11).find('\n') != std::string::npos)
                for (const char c : archive)
                    bytes += c == '\n' ? std::string("\r\n") : std::string(1, c);
        }
        ASSERT_FALSE(bytes.empty()) << tool;
        WriteFile(dir / "damaged.zip", bytes);
        std::atomic<int> running{1};
        RecoveryEngine engine(running, nullptr);
        RecoveryRequest request = Request(dir / "damaged.zip", OutputForm::RecoveredFiles, dir.Path());
        PasswordKeeper passwords{Password(kSecret)};
        request.passwords = &passwords;
        const RecoverySummary extracted = engine.Run(request);
        const std::string report = ReadFile(extracted.reportPath);
        EXPECT_EQ(extracted.verified, 1) << tool << "\n" << report;
        EXPECT_EQ(ReadTree(extracted.outputPath), (std::map<std::string, std::string>{{"small.txt", "hello\n"}}));
        EXPECT_NE(report.find("undid a text-mode transfer (LF to CR LF)"), std::string::npos) << report;
    }
}

// Decrypting ahead of the decoder stays in step with what it consumes, whatever the pieces handed over.
TEST(DecryptingDecoder, DecryptsEachByteOnceInPiecesOfAnySize) {
    TempDir dir;
    const std::string text = Files().at("text.txt");
    WriteFile(dir / "text.txt", text);
    const CommandResult made =
        RunCommand("cd " + ShellQuote(dir.Path()) + " && zip -q -e -P 's3cret pass' t.zip text.txt");
    ASSERT_EQ(made.status, 0) << made.output;
    const std::string zip = ReadFile(dir / "t.zip");
    const std::size_t start = 30 + 8 + static_cast<unsigned char>(zip[28]) + 256u * static_cast<unsigned char>(zip[29]);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(zip.data()) + start;
    const Password password(kSecret);
    const std::uint8_t timeHigh = static_cast<std::uint8_t>(zip[11]);
    for (const auto& [inPiece, outPiece] : {std::pair<std::size_t, std::size_t>{1, 1}, {7, 3}, {100000, 65536}}) {
        TraditionalDecryptor decryptor(password, {timeHigh, timeHigh});
        ASSERT_TRUE(decryptor.Begin({bytes, TraditionalDecryptor::kHeaderSize}));
        DecryptingDecoder decoder(decryptor, MakeDecoder(kMethodDeflate, text.size()));
        std::vector<std::uint8_t> out(outPiece);
        std::string decoded;
        std::size_t at = TraditionalDecryptor::kHeaderSize;
        const std::size_t size = zip.size() - start;
        DecodeStep step;
        do {
            const std::size_t n = std::min(inPiece, size - at);
            step = decoder.Step({bytes + at, n}, out, at + n == size);
            at += step.consumed;
            decoded.append(reinterpret_cast<const char*>(out.data()), step.produced);
        } while (step.state == DecodeState::More && (step.consumed > 0 || step.produced > 0));
        EXPECT_EQ(step.state, DecodeState::End) << inPiece << "/" << outPiece;
        EXPECT_TRUE(decoded == text) << inPiece << "/" << outPiece;
    }
}

} // namespace
} // namespace zr::recover::test
