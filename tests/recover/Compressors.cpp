// Test-side compressors over zlib, libbz2, liblzma and libzstd, and 7-Zip for Deflate64.
#include "Compressors.h"

#include "TestFiles.h"

#include <algorithm>
#include <bzlib.h>
#include <lzma.h>
#include <stdexcept>
#include <zlib.h>
#include <zstd.h>

namespace zr::recover::test {

// Produces raw deflate: the negative window bits drop the zlib header and trailer. One Z_FINISH
// call must reach Z_STREAM_END; any other result throws, including running out of output space.
std::string Deflate(const std::string& data, int level) {
    z_stream s{};
    if (deflateInit2(&s, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // deflateBound gives enough room for a single Z_FINISH call to complete the stream, and 16
    // bytes are added on top.
    std::string out(deflateBound(&s, data.size()) + 16, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    if (deflate(&s, Z_FINISH) != Z_STREAM_END)
        throw std::runtime_error("deflate");
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

namespace {

// Reads `width` bytes at `at` as a little-endian number, taking the highest byte first and
// shifting it up. For example, bytes 09 00 at offset 8 with width 2 give 9. bytes.at throws
// std::out_of_range past the end.
std::uint32_t Le(const std::string& bytes, std::size_t at, int width) {
    std::uint32_t v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = (v << 8) | static_cast<std::uint8_t>(bytes.at(at + static_cast<std::size_t>(i)));
    return v;
}

// Wraps data in deflate stored blocks of at most 65535 bytes each. The header byte is 1 for the
// final block and 0 otherwise, since BTYPE 00 is stored. The do-while makes empty data still yield
// one final block of length 0. For example, 70000 bytes give a 65535-byte block followed by a
// final 4465-byte block.
std::string StoredBlocks(const std::string& data) {
    std::string out;
    std::size_t at = 0;
    do {
        const std::size_t n = std::min<std::size_t>(data.size() - at, 0xFFFF);
        const bool last = at + n == data.size();
        out += static_cast<char>(last ? 1 : 0);
        // Writes LEN and then NLEN, both little-endian. Since n is at most 0xFFFF, n ^ 0xFFFF is
        // its one's complement; for example, 4465 (0x1171) gives 0xEE8E.
        for (const std::size_t v : {n, n ^ 0xFFFF}) {
            out += static_cast<char>(v & 0xFF);
            out += static_cast<char>(v >> 8);
        }
        out.append(data, at, n);
        at += n;
    } while (at < data.size());
    return out;
}

} // namespace

// Reads the first local header of the archive 7zz writes. At offset 8 it finds the method; if that
// is not 9, 7-Zip stored the entry, so plain stored blocks are returned instead.
std::string Deflate64(const std::string& data) {
    TempDir dir;
    WriteFile(dir / "data", data);
    const CommandResult made =
        RunCommand("cd " + ShellQuote(dir.Path()) + " && 7zz a -tzip -mm=Deflate64 -bd -bso0 -bsp0 d.zip data");
    if (made.status != 0)
        throw std::runtime_error("7zz: " + made.output);
    const std::string zip = ReadFile(dir / "d.zip");
    if (Le(zip, 8, 2) != 9)
        return StoredBlocks(data);
    // Data starts after the 30-byte fixed header plus the name length (offset 26) and the extra
    // length (offset 28). For the name "data" with no extra field, that is 34. The compressed size
    // is read at offset 18.
    const std::size_t start = 30 + Le(zip, 26, 2) + Le(zip, 28, 2);
    return zip.substr(start, Le(zip, 18, 4));
}

// The output buffer is the input size plus 1% plus 1024 bytes. The block size argument of 1 gives
// 100 kB blocks. `length` goes in as the buffer size and comes back as the bytes written.
std::string Bzip2(const std::string& data) {
    std::string out(data.size() + data.size() / 100 + 1024, '\0');
    auto length = static_cast<unsigned>(out.size());
    if (BZ2_bzBuffToBuffCompress(out.data(), &length, const_cast<char*>(data.data()),
                                 static_cast<unsigned>(data.size()), 1, 0, 0) != BZ_OK)
        throw std::runtime_error("bzip2");
    out.resize(length);
    return out;
}

std::string Lzma(const std::string& data, LzmaEnd end) {
    lzma_options_lzma options{};
    lzma_lzma_preset(&options, 6);
    // LZMA1EXT is used only so that the end-of-payload marker can be switched on. The 5 property
    // bytes come from the plain LZMA1 filter with the same options.
    options.ext_flags = end == LzmaEnd::WithMarker ? LZMA_LZMA1EXT_ALLOW_EOPM : 0;
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    std::uint8_t props[5];
    lzma_filter plain[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    if (lzma_properties_encode(plain, props) != LZMA_OK)
        throw std::runtime_error("lzma properties");
    std::string out(data.size() + data.size() / 2 + 1024, '\0');
    lzma_stream s = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&s, filters) != LZMA_OK)
        throw std::runtime_error("lzma encoder");
    s.next_in = reinterpret_cast<const std::uint8_t*>(data.data());
    s.avail_in = data.size();
    s.next_out = reinterpret_cast<std::uint8_t*>(out.data());
    s.avail_out = out.size();
    if (lzma_code(&s, LZMA_FINISH) != LZMA_STREAM_END)
        throw std::runtime_error("lzma");
    out.resize(s.total_out);
    lzma_end(&s);
    // Two version bytes, then the properties size 5 as a little-endian 16-bit value, then the
    // properties and the raw stream.
    const std::string prefix = {char(9), char(20), char(5), char(0)};
    return prefix + std::string(reinterpret_cast<char*>(props), 5) + out;
}

// Compresses at level 3 into a ZSTD_compressBound buffer; an error code from ZSTD_compress throws.
std::string Zstd(const std::string& data) {
    std::string out(ZSTD_compressBound(data.size()), '\0');
    const std::size_t n = ZSTD_compress(out.data(), out.size(), data.data(), data.size(), 3);
    if (ZSTD_isError(n))
        throw std::runtime_error("zstd");
    out.resize(n);
    return out;
}

// Uses preset 6 with a CRC-64 check. `position` is advanced by the encoder to the number of bytes
// written.
std::string Xz(const std::string& data) {
    std::string out(lzma_stream_buffer_bound(data.size()), '\0');
    std::size_t position = 0;
    if (lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr, reinterpret_cast<const std::uint8_t*>(data.data()),
                                data.size(), reinterpret_cast<std::uint8_t*>(out.data()), &position,
                                out.size()) != LZMA_OK)
        throw std::runtime_error("xz");
    out.resize(position);
    return out;
}

// zlib's crc32 starting from 0. The size is cast to uInt.
std::uint32_t Crc(const std::string& data) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

} // namespace zr::recover::test
