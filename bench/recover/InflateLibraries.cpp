// Chooses the deflate decoder on figures: inflates every deflated entry of an intact archive with zlib, ISA-L and
// libdeflate (whole buffers: it cannot stream), and times zlib's CRC-32 against ISA-L's, all on one core.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

// Output piece size for the streaming decoders. The out buffer in main is exactly this size, and
// Zlib and Isal write at most kPiece bytes into it.
constexpr std::size_t kPiece = 256 * 1024;

// A deflated entry as its local header states it: a pointer into the loaded archive, both sizes,
// and the stated CRC-32 that Time compares against.
struct Entry {
    const unsigned char* data;
    std::size_t compressed;
    std::size_t uncompressed;
    std::uint32_t crc;
};

std::uint32_t Le(const unsigned char* p, int width) {
    std::uint32_t v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// Keeps only method 8 entries whose data lies within the file. Every entry, kept or not, is
// stepped over by its stated compressed size, and the walk ends at the first offset without the
// local header signature.
std::vector<Entry> DeflatedEntries(const std::vector<unsigned char>& archive) {
    std::vector<Entry> entries;
    std::size_t at = 0;
    while (at + 30 <= archive.size() && Le(&archive[at], 4) == 0x04034B50) {
        const unsigned char* h = &archive[at];
        const std::size_t data = at + 30 + Le(h + 26, 2) + Le(h + 28, 2);
        const std::size_t compressed = Le(h + 18, 4);
        if (Le(h + 8, 2) == 8 && data + compressed <= archive.size())
            entries.push_back({&archive[data], compressed, Le(h + 22, 4), Le(h + 14, 4)});
        at = data + compressed;
    }
    return entries;
}

// Streams the entry through 256 KiB of output, as the engine does; returns the CRC-32 of what came out.
std::uint32_t Zlib(const Entry& e, std::vector<unsigned char>& out, bool isalCrc) {
    z_stream s{};
    inflateInit2(&s, -MAX_WBITS);
    s.next_in = const_cast<unsigned char*>(e.data);
    s.avail_in = static_cast<uInt>(e.compressed);
    std::uint32_t crc = 0;
    int rc = Z_OK;
    // Each pass offers the whole 256 KiB piece. The loop ends on Z_STREAM_END or an error, after
    // hashing that last call's output.
    while (rc == Z_OK) {
        s.next_out = out.data();
        s.avail_out = kPiece;
        rc = inflate(&s, Z_NO_FLUSH);
        const std::size_t n = kPiece - s.avail_out;
        // isalCrc picks the CRC-32 routine, so the same inflate is timed with either one; both
        // chain from the previous value, starting at 0.
        crc = isalCrc ? crc32_gzip_refl(crc, out.data(), n) : static_cast<std::uint32_t>(crc32(crc, out.data(), n));
    }
    inflateEnd(&s);
    return crc;
}

std::uint32_t Isal(const Entry& e, std::vector<unsigned char>& out, bool isalCrc) {
    auto s = std::make_unique<inflate_state>();
    isal_inflate_init(s.get());
    s->next_in = const_cast<unsigned char*>(e.data);
    s->avail_in = static_cast<std::uint32_t>(e.compressed);
    std::uint32_t crc = 0;
    // Runs until ISA-L reports the final block finished. A negative return, or a pass with no
    // output and no input left, ends the loop early so it cannot spin.
    while (s->block_state != ISAL_BLOCK_FINISH) {
        s->next_out = out.data();
        s->avail_out = kPiece;
        if (isal_inflate(s.get()) < 0)
            break;
        const std::size_t n = kPiece - s->avail_out;
        if (n == 0 && s->avail_in == 0)
            break;
        crc = isalCrc ? crc32_gzip_refl(crc, out.data(), n) : static_cast<std::uint32_t>(crc32(crc, out.data(), n));
    }
    return crc;
}

// Decodes in one call into a buffer of at least the stated uncompressed size. whole only grows, up
// to the largest entry seen, and the static decompressor is made once and reused for every call.
std::uint32_t Libdeflate(const Entry& e, std::vector<unsigned char>& whole, bool isalCrc) {
    static libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    if (whole.size() < e.uncompressed)
        whole.resize(e.uncompressed);
    std::size_t n = 0;
    // A failed decode returns 0, which Time then compares with the stated CRC.
    if (libdeflate_deflate_decompress(d, e.data, e.compressed, whole.data(), e.uncompressed, &n) != LIBDEFLATE_SUCCESS)
        return 0;
    return isalCrc ? crc32_gzip_refl(0, whole.data(), n) : static_cast<std::uint32_t>(crc32(0, whole.data(), n));
}

double Time(const std::vector<Entry>& entries, const std::function<std::uint32_t(const Entry&)>& decode) {
    const auto start = std::chrono::steady_clock::now();
    std::size_t bad = 0;
    for (const Entry& e : entries)
        bad += decode(e) != e.crc;
    if (bad > 0)
        std::fprintf(stderr, "%zu entries did not verify\n", bad);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: recover_inflate_libraries ARCHIVE\n");
        return 2;
    }
    const int fd = ::open(argv[1], O_RDONLY);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return 1;
    std::vector<unsigned char> archive(static_cast<std::size_t>(st.st_size));
    // pread may return fewer bytes than asked, so the loop continues from where it stopped; a read
    // error or early end of file exits with 1.
    for (std::size_t at = 0; at < archive.size();) {
        const ssize_t n = ::pread(fd, archive.data() + at, archive.size() - at, static_cast<off_t>(at));
        if (n <= 0)
            return 1;
        at += static_cast<std::size_t>(n);
    }
    ::close(fd);
    const std::vector<Entry> entries = DeflatedEntries(archive);
    double bytes = 0;
    for (const Entry& e : entries)
        bytes += static_cast<double>(e.uncompressed);
    std::vector<unsigned char> out(kPiece);
    std::vector<unsigned char> whole;
    // Timed first and kept apart because every row's last column divides by it: a 4 s baseline and
    // a 2 s row print 2.00 x.
    const double zlibBoth = Time(entries, [&](const Entry& e) { return Zlib(e, out, false); });
    const double rows[][2] = {
        {zlibBoth, 0},
        {Time(entries, [&](const Entry& e) { return Zlib(e, out, true); }), 0},
        {Time(entries, [&](const Entry& e) { return Isal(e, out, false); }), 0},
        {Time(entries, [&](const Entry& e) { return Isal(e, out, true); }), 0},
        {Time(entries, [&](const Entry& e) { return Libdeflate(e, whole, false); }), 0},
        {Time(entries, [&](const Entry& e) { return Libdeflate(e, whole, true); }), 0},
    };
    // Names follow the order of rows, index for index.
    const char* names[] = {"zlib inflate + zlib CRC-32 (baseline)", "zlib inflate + ISA-L CRC-32",
                           "ISA-L inflate + zlib CRC-32",           "ISA-L inflate + ISA-L CRC-32",
                           "libdeflate (whole) + zlib CRC-32",      "libdeflate (whole) + ISA-L CRC-32"};
    std::printf("%zu deflated entries, %.0f MiB decoded, one core, archive in memory\n", entries.size(),
                bytes / (1 << 20));
    for (int i = 0; i < 6; ++i)
        std::printf("  %-38s %7.2f s %8.1f MiB/s  %.2f x baseline\n", names[i], rows[i][0],
                    bytes / (1 << 20) / rows[i][0], zlibBoth / rows[i][0]);
    const auto crcStart = std::chrono::steady_clock::now();
    std::uint32_t a = 0;
    // Each loop folds every entry's CRC-32 of its compressed bytes into one value by XOR, so the
    // two libraries' results can be compared as a single number.
    for (const Entry& e : entries)
        a ^= static_cast<std::uint32_t>(crc32(0, e.data, e.compressed));
    const double zlibCrc = std::chrono::duration<double>(std::chrono::steady_clock::now() - crcStart).count();
    const auto isalStart = std::chrono::steady_clock::now();
    std::uint32_t b = 0;
    for (const Entry& e : entries)
        b ^= crc32_gzip_refl(0, e.data, e.compressed);
    const double isalCrc = std::chrono::duration<double>(std::chrono::steady_clock::now() - isalStart).count();
    std::printf("  CRC-32 alone over the compressed bytes: zlib %.0f MiB/s, ISA-L %.0f MiB/s (%.1f x)%s\n",
                static_cast<double>(archive.size()) / (1 << 20) / zlibCrc,
                static_cast<double>(archive.size()) / (1 << 20) / isalCrc, zlibCrc / isalCrc,
                a == b ? "" : "  DIFFERENT RESULTS");
    return 0;
}
