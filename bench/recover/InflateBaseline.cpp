// The limit for verified output: inflates every deflated entry of an intact archive and computes its CRC-32, with
// the same buffer sizes as the recovery engine, and nothing else (no search, no checks, no output).
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

// Input and output buffer size: each pread reads up to this many compressed bytes, and each
// inflate call writes up to this many.
constexpr std::size_t kBuffer = 256 * 1024;

std::uint32_t Le(const unsigned char* p, int width) {
    std::uint32_t v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: recover_inflate_baseline ARCHIVE\n");
        return 2;
    }
    const int fd = ::open(argv[1], O_RDONLY);
    if (fd < 0)
        return 1;
    std::vector<unsigned char> in(kBuffer);
    std::vector<unsigned char> out(kBuffer);
    off_t at = 0;
    std::uint64_t entries = 0;
    std::uint64_t bytes = 0;
    unsigned char header[30];
    // Reads each 30-byte local header in place, stopping at a short read or at the first offset
    // without the signature.
    while (::pread(fd, header, sizeof header, at) == sizeof header && Le(header, 4) == 0x04034B50) {
        const std::uint32_t compressed = Le(header + 18, 4);
        const off_t data = at + 30 + Le(header + 26, 2) + Le(header + 28, 2);
        // at moves past the entry before the method check, so non-deflated entries are skipped by
        // their stated compressed size and are not counted.
        at = data + compressed;
        if (Le(header + 8, 2) != 8)
            continue;
        z_stream s{};
        inflateInit2(&s, -MAX_WBITS);
        std::uint32_t crc = 0;
        off_t position = data;
        int rc = Z_OK;
        while (rc == Z_OK) {
            const ssize_t got = ::pread(fd, in.data(), in.size(), position);
            if (got <= 0)
                break;
            s.next_in = in.data();
            s.avail_in = static_cast<uInt>(got);
            // Drains the output in 256 KiB pieces until this read's input is used or inflate stops
            // returning Z_OK, and hashes each piece.
            while (s.avail_in > 0 && rc == Z_OK) {
                s.next_out = out.data();
                s.avail_out = static_cast<uInt>(out.size());
                rc = inflate(&s, Z_NO_FLUSH);
                const std::size_t produced = out.size() - s.avail_out;
                crc = static_cast<std::uint32_t>(crc32(crc, out.data(), static_cast<uInt>(produced)));
                bytes += produced;
            }
            // Advances only by the bytes consumed, so leftover input is read again. With 262144
            // read and 1000 left, position moves on by 261144.
            position += got - static_cast<ssize_t>(s.avail_in);
        }
        inflateEnd(&s);
        // Offset 14 holds the stated CRC-32. A mismatch is only reported, and the entry is still
        // counted.
        if (crc != Le(header + 14, 4))
            std::fprintf(stderr, "CRC mismatch in entry %llu\n", static_cast<unsigned long long>(entries));
        ++entries;
    }
    std::printf("%llu entries, %llu bytes inflated\n", static_cast<unsigned long long>(entries),
                static_cast<unsigned long long>(bytes));
    ::close(fd);
    return 0;
}
