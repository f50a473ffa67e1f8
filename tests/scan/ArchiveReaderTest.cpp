// The archive reader against plain memory: random seeks and reads of any size, the end of the file, errors.
#include "scan/ArchiveReader.h"
#include "format/FileSource.h"
#include "format/MemorySource.h"
#include "scan/ArchiveFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

namespace zr {
namespace {

TEST(ArchiveReader, RandomReadsMatchTheBytes) {
    // The fixed seed makes every run produce the same bytes and the same sequence of seeks and
    // reads, so a failure reported by position and count can be reproduced.
    std::mt19937_64 random(5);
    std::vector<std::uint8_t> bytes(300000);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(random());
    MemorySource source(bytes);
    ArchiveReader reader;
    reader.Open(source);
    EXPECT_EQ(reader.GetLength(), 300000);
    std::vector<std::uint8_t> out(200000);
    for (int i = 0; i < 5000; ++i) {
        // Two in three rounds seek first. The others read on from where the previous read left
        // off, which covers sequential reads. Seek targets run up to 309999, so about one seek in
        // thirty-one lands at or past the 300000-byte end.
        if (random() % 3 != 0)
            reader.Seek(static_cast<std::int64_t>(random() % 310000));
        // One read in four asks for up to 199999 bytes, which still fits the 200000-byte buffer.
        // The rest ask for fewer than 100 bytes.
        const std::size_t count = random() % 4 == 0 ? random() % 200000 : random() % 100;
        const std::int64_t at = reader.GetPosition();
        const std::size_t got = reader.Read(out.data(), count);
        // The expected count is whatever remains in the file. For example, at 299950 with count
        // 100 it is 50, and at or past 300000 it is 0.
        const std::size_t expected =
            at >= 300000 ? 0 : std::min<std::size_t>(count, 300000 - static_cast<std::size_t>(at));
        ASSERT_EQ(got, expected) << at << " " << count;
        ASSERT_TRUE(std::equal(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(got), bytes.begin() + at));
        // The position advances by the bytes actually delivered, not by the count asked for.
        ASSERT_EQ(reader.GetPosition(), at + static_cast<std::int64_t>(got));
    }
}

TEST(ArchiveReader, SeekBeforeTheStartRaises) {
    std::uint8_t byte = 0;
    MemorySource source({&byte, 1});
    ArchiveReader reader;
    reader.Open(source);
    // Seeking before zero throws, while seeking far past the end of a one-byte source is accepted,
    // and a read there then delivers nothing.
    EXPECT_THROW(reader.Seek(-1), SourceReadError);
    reader.Seek(1000);
    EXPECT_EQ(reader.Read(&byte, 1), 0u);
}

TEST(ArchiveReader, OpensRegularFilesOnly) {
    std::unique_ptr<ByteSource> file;
    EXPECT_EQ(OpenArchiveFile(file, "/nonexistent/file.zip"), "cannot open: No such file or directory");
    EXPECT_EQ(OpenArchiveFile(file, std::filesystem::temp_directory_path().string()), "not a regular file")
        << "a folder is no archive";
    const auto path = std::filesystem::temp_directory_path() / ("zr-reader-" + std::to_string(::getpid()));
    // Writes eight bytes: the four-byte local header signature followed by "tail". The temporary
    // stream closes at the end of the statement, so the file is complete before it is opened.
    std::ofstream(path, std::ios::binary) << "PK\x03\x04tail";
    // No message means the file opened and the pointer now owns the source.
    ASSERT_EQ(OpenArchiveFile(file, path.string()), std::nullopt);
    ArchiveReader reader;
    reader.Open(*file);
    EXPECT_EQ(reader.GetLength(), 8);
    char text[8] = {};
    reader.Seek(4);
    // Asking for 8 bytes at position 4 of an 8-byte file yields only the last 4.
    EXPECT_EQ(reader.Read(text, sizeof text), 4u);
    EXPECT_EQ(std::string(text, 4), "tail");
    reader.Close();
    EXPECT_FALSE(reader.IsOpen());
    std::filesystem::remove(path);
}

} // namespace
} // namespace zr
