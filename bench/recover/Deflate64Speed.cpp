// The Deflate64 decoder's speed against zlib's inflate on the same data: ARCHIVE holds the same files twice, once
// deflated (method 8) and once as Deflate64 (method 9), both by the same compressor. Each round decodes every
// entry of both kinds from memory in 256 KiB output pieces, as the recovery engine does; prints the medians.
#include "recover/decode/deflate/Deflate64Decoder.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <span>
#include <vector>
#include <zlib.h>

namespace {

// Output piece size. Every decoder writes into one buffer of this many bytes and overwrites it on
// each call, so only the byte counts survive.
constexpr std::size_t kPiece = 256 * 1024;
constexpr int kRounds = 5;

// One local-header entry: its method code, a view of its compressed bytes inside the loaded
// archive, and the uncompressed size its header states. The span points into the archive vector,
// which must outlive it.
struct Entry {
    std::uint16_t method;
    std::span<const std::uint8_t> data;
    std::uint64_t size;
};

// Reads width bytes at p as a little-endian number, the byte order of ZIP fields. For bytes 50 4B
// 03 04 the loop runs from the last byte down and yields 0x04034B50.
std::uint32_t Le(const std::uint8_t* p, int width) {
    std::uint32_t v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// Entries found by walking the local headers of an intact archive that states its sizes.
std::vector<Entry> Entries(const std::vector<std::uint8_t>& archive) {
    std::vector<Entry> entries;
    std::size_t at = 0;
    // The walk stops at the first offset that does not begin with the local header signature, such
    // as the central directory, or when fewer than 30 header bytes remain.
    while (at + 30 <= archive.size() && Le(&archive[at], 4) == 0x04034B50) {
        const std::uint8_t* h = &archive[at];
        // Data starts after the 30-byte fixed header, the name (length at offset 26) and the extra
        // field (length at offset 28). Offset 18 holds the compressed size, offset 8 the method
        // and offset 22 the uncompressed size.
        const std::size_t data = at + 30 + Le(h + 26, 2) + Le(h + 28, 2);
        const std::size_t compressed = Le(h + 18, 4);
        // An entry whose stated data runs past the end of the file ends the walk.
        if (data + compressed > archive.size())
            break;
        entries.push_back({static_cast<std::uint16_t>(Le(h + 8, 2)), {&archive[data], compressed}, Le(h + 22, 4)});
        at = data + compressed;
    }
    return entries;
}

std::uint64_t Inflate(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out) {
    z_stream s{};
    inflateInit2(&s, -MAX_WBITS);
    s.next_in = const_cast<Bytef*>(in.data());
    s.avail_in = static_cast<uInt>(in.size());
    std::uint64_t produced = 0;
    int rc = Z_OK;
    // inflate returns Z_OK while it has more to do. Z_STREAM_END or any error ends the loop, and
    // the bytes from that last call are still counted.
    while (rc == Z_OK) {
        s.next_out = out.data();
        s.avail_out = static_cast<uInt>(out.size());
        rc = inflate(&s, Z_NO_FLUSH);
        produced += out.size() - s.avail_out;
    }
    inflateEnd(&s);
    return produced;
}

std::uint64_t Deflate64(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out) {
    zr::recover::Deflate64Decoder decoder;
    std::uint64_t produced = 0;
    while (true) {
        const zr::recover::DecodeStep step = decoder.Step(in, out, true);
        in = in.subspan(step.consumed);
        produced += step.produced;
        // Ends on any state but More, and also when a step neither consumed nor produced bytes, so
        // a stalled decoder cannot spin forever.
        if (step.state != zr::recover::DecodeState::More || (step.consumed == 0 && step.produced == 0))
            return produced;
    }
}

// Seconds to decode every entry of one method, and the bytes it produced.
std::pair<double, std::uint64_t> Time(const std::vector<Entry>& entries, std::uint16_t method,
                                      std::vector<std::uint8_t>& out) {
    const auto start = std::chrono::steady_clock::now();
    std::uint64_t bytes = 0;
    for (const Entry& e : entries) {
        // Entries of other methods are skipped; method 8 goes to zlib, and the other method passed
        // in goes to the Deflate64 decoder.
        if (e.method == method)
            bytes += method == 8 ? Inflate(e.data, out) : Deflate64(e.data, out);
    }
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), bytes};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: recover_deflate64_speed ARCHIVE\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    const std::vector<std::uint8_t> archive((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::vector<Entry> entries = Entries(archive);
    std::uint64_t expected[2] = {0, 0};
    for (const Entry& e : entries) {
        // expected sums the sizes the headers state, index 0 for method 8 and index 1 for method
        // 9, and each round's decoded totals must match them.
        if (e.method == 8 || e.method == 9)
            expected[e.method - 8] += e.size;
    }
    std::vector<std::uint8_t> out(kPiece);
    std::vector<double> zlib;
    std::vector<double> ours;
    // Rounds alternate the two, so that a busy machine weighs on both alike.
    for (int round = 0; round < kRounds; ++round) {
        const auto [zlibSeconds, zlibBytes] = Time(entries, 8, out);
        const auto [ourSeconds, ourBytes] = Time(entries, 9, out);
        // A zero Deflate64 total would pass the size check on an archive with no method 9 entries,
        // so that case is refused too.
        if (zlibBytes != expected[0] || ourBytes != expected[1] || ourBytes == 0) {
            std::fprintf(stderr, "decoded sizes differ from the archive's: %llu/%llu, %llu/%llu\n",
                         static_cast<unsigned long long>(zlibBytes), static_cast<unsigned long long>(expected[0]),
                         static_cast<unsigned long long>(ourBytes), static_cast<unsigned long long>(expected[1]));
            return 1;
        }
        zlib.push_back(zlibSeconds);
        ours.push_back(ourSeconds);
    }
    const double mib = 1024.0 * 1024.0;
    // Rate is the stated size in MiB over the median seconds: 512 MiB in 2 s gives 256 MiB/s.
    const double zlibRate = static_cast<double>(expected[0]) / mib / Median(zlib);
    const double ourRate = static_cast<double>(expected[1]) / mib / Median(ours);
    std::printf("Decoded output, median of %d interleaved rounds\n", kRounds);
    std::printf("  zlib inflate (method 8)   %8.1f MiB/s  (%.0f MiB)\n", zlibRate, expected[0] / mib);
    std::printf("  Deflate64 (method 9)      %8.1f MiB/s  (%.0f MiB)\n", ourRate, expected[1] / mib);
    std::printf("Deflate64 vs zlib inflate (speed ratio): %.2f\n", ourRate / zlibRate);
    return 0;
}
