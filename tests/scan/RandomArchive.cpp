// A generator of damaged archives for comparing the scans with their literal models.
#include "RandomArchive.h"

#include "ZipBytes.h"

#include <algorithm>

namespace zr::test {

namespace {

// One mebibyte, the size of the standard scan's read chunk in the reference model.
constexpr std::int64_t kMiB = 1048576;

template <typename T> T Pick(std::mt19937_64& r, std::initializer_list<T> values) {
    // Picks uniformly by position, so a value listed twice is twice as likely. In {20, 45, 45, 46,
    // 10}, for example, 45 has two chances in five.
    return *(values.begin() + static_cast<std::ptrdiff_t>(r() % values.size()));
}

// One case in six gives under 300 bytes, two give under 40000, and one gives under 400000. The
// remaining two land within 200 bytes of 1, 2 or 3 MiB, so the number of whole chunks flips
// between neighbouring sizes.
std::int64_t Size(std::mt19937_64& r) {
    switch (r() % 6) {
    case 0:
        return static_cast<std::int64_t>(r() % 300);
    case 1:
    case 2:
        return static_cast<std::int64_t>(r() % 40000);
    case 3:
        return static_cast<std::int64_t>(r() % 400000);
    default:
        return Pick<std::int64_t>(r, {kMiB, 2 * kMiB, 3 * kMiB}) + static_cast<std::int64_t>(r() % 400) - 200;
    }
}

// Where headers go: anywhere, or where the chunk search turns.
std::int64_t Position(std::mt19937_64& r, std::int64_t size) {
    // 1048516 is kMiB minus 60, where the standard model resumes after a chunk without headers.
    // kMiB minus 31 lies just past the last header start a chunk can hold. The size-relative
    // entries put headers near or across the end of the file. Results may be negative or beyond
    // the size, which Put drops or clips.
    const std::int64_t turns[] = {0,        kMiB - 60,     kMiB - 31, 1048516,   2 * 1048516, 2 * kMiB - 30,
                                  2 * kMiB, 3 * kMiB - 90, size - 30, size - 40, size - 4};
    if (r() % 3 == 0)
        return turns[r() % std::size(turns)] + static_cast<std::int64_t>(r() % 80) - 40;
    // An empty file would make the modulo divide by zero, so it gets position 0.
    return size > 0 ? static_cast<std::int64_t>(r() % static_cast<std::uint64_t>(size)) : 0;
}

// Zero comes up most often, one case in four, because zero sizes send both scans to the
// descriptors. 0xFFFFFFFF is the ZIP64 marker.
std::uint32_t SizeField(std::mt19937_64& r) {
    switch (r() % 8) {
    case 0:
    case 1:
        return 0;
    case 2:
        return static_cast<std::uint32_t>(r() % 64);
    case 3:
        return static_cast<std::uint32_t>(r() % 5000);
    case 4:
        return static_cast<std::uint32_t>(r() % (3 * kMiB));
    case 5:
        return Pick<std::uint32_t>(r, {0xFFFFFFFF, 0xFFFFFFFE, 0x80000000});
    default:
        return static_cast<std::uint32_t>(r());
    }
}

std::string Name(std::mt19937_64& r) {
    std::string name;
    // One name in four may reach 1199 bytes, crossing the 1024-byte limit beyond which the
    // standard model treats a header as no header.
    const std::size_t length = r() % 4 == 0 ? r() % 1200 : r() % 12;
    for (std::size_t i = 0; i < length; ++i)
        name.push_back(Pick<char>(r, {'a', 'b', '/', '.', '\0', '\xE9', 'P', 'K', '\x03', '\x04', '\x07', '\x08'}));
    return name;
}

HeaderFields Fields(std::mt19937_64& r) {
    HeaderFields h;
    h.versionNeeded = Pick<std::uint16_t>(r, {20, 45, 45, 46, 10});
    // Flag bit 3 (value 8) asks for descriptor sizes. The last choice is arbitrary flags.
    h.flags = Pick<std::uint16_t>(r, {0, 8, 0x800, 0x808, 6, static_cast<std::uint16_t>(r())});
    h.method = Pick<std::uint16_t>(r, {0, 8, 8, 12});
    h.modTime = static_cast<std::uint16_t>(r());
    // Half the headers carry a fixed valid date, so the date text is non-empty often enough.
    h.modDate = r() % 2 ? static_cast<std::uint16_t>(r()) : 0x554C;
    h.crc32 = static_cast<std::uint32_t>(r());
    h.compressedSize = SizeField(r);
    h.uncompressedSize = r() % 3 == 0 ? h.compressedSize : SizeField(r);
    // One size the ZIP64 marker and the other a real size.
    if (r() % 8 == 0)
        (r() % 2 ? h.compressedSize : h.uncompressedSize) = 0xFFFFFFFF;
    h.name = Name(r);
    if (r() % 6 == 0)
        h.nameLength = Pick<std::uint16_t>(r, {1024, 1025, static_cast<std::uint16_t>(r())});
    switch (r() % 5) {
    case 0:
        // The ZIP64 extra declares 16, 8, 4 or 24 data bytes, which covers both sizes, the
        // uncompressed size only, too little for either, and more than needed.
        h.extra = ZipBytes::Zip64Extra(r() % 2 ? r() : r() % 100000, r() % 2 ? r() : r() % 100000,
                                       Pick<std::uint16_t>(r, {16, 16, 8, 4, 24}));
        break;
    case 1:
        // An extra block whose ID is not 1, which the ZIP64 lookup must pass over.
        h.extra = {0x55, 0x54, 5, 0, 1, 2, 3, 4, 5};
        break;
    case 2:
        // Declares an extra length with no bytes written for it, so the header's length field
        // points into whatever follows.
        h.extraLength = static_cast<std::uint16_t>(r() % 40);
        break;
    default:
        break;
    }
    return h;
}

// Overwrites bytes in place and never grows the file. A negative start is dropped, and bytes past
// the end are clipped.
void Put(std::vector<std::uint8_t>& bytes, std::int64_t at, const std::vector<std::uint8_t>& piece) {
    if (at < 0)
        return;
    for (std::size_t i = 0;
         i < piece.size() && at + static_cast<std::int64_t>(i) < static_cast<std::int64_t>(bytes.size()); ++i)
        bytes[static_cast<std::size_t>(at) + i] = piece[i];
}

} // namespace

std::vector<std::uint8_t> RandomArchive(std::mt19937_64& r) {
    const std::int64_t size = Size(r);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size), 0);
    // The file is filled with zeros, random bytes, or signature-like bytes, the last so that
    // partial signatures appear often.
    const int fill = static_cast<int>(r() % 3);
    for (auto& b : bytes)
        b = fill == 0   ? 0
            : fill == 1 ? static_cast<std::uint8_t>(r())
                        : Pick<std::uint8_t>(r, {0, 'P', 'K', 3, 4, 7, 8, 'x'});
    const int headers = static_cast<int>(r() % 12);
    for (int i = 0; i < headers; ++i) {
        ZipBytes piece;
        // Pieces land at independent positions, so later ones can overwrite parts of earlier ones.
        piece.Header(Fields(r));
        if (r() % 3 == 0)
            piece.Fill(r() % 40, 'd').Descriptor(SizeField(r), SizeField(r), r() % 4 != 0);
        Put(bytes, Position(r, size), piece.bytes);
    }
    // A ZIP64 header whose extra area the end of the file cuts.
    if (r() % 3 == 0) {
        HeaderFields h = Fields(r);
        // At least the uncompressed size is the marker, so this header always takes the ZIP64
        // path.
        h.compressedSize = r() % 2 ? 0xFFFFFFFF : h.compressedSize;
        h.uncompressedSize = 0xFFFFFFFF;
        h.extra = ZipBytes::Zip64Extra(r() % 100000, r() % 100000, Pick<std::uint16_t>(r, {16, 16, 8}));
        // With the override cleared, the header declares the real extra length, which the end of
        // the file then cuts.
        h.extraLength.reset();
        ZipBytes piece;
        piece.Header(h);
        // The start is size minus the piece length plus 1 to 20, so the piece's last 1 to 20 bytes
        // fall past the end and are clipped.
        Put(bytes, size - static_cast<std::int64_t>(piece.bytes.size()) + 1 + static_cast<std::int64_t>(r() % 20),
            piece.bytes);
    }
    // Zero to three stray descriptors that belong to no header.
    for (int i = static_cast<int>(r() % 4); i > 0; --i) {
        ZipBytes descriptor;
        descriptor.Descriptor(SizeField(r), SizeField(r));
        Put(bytes, Position(r, size), descriptor.bytes);
    }
    return bytes;
}

} // namespace zr::test
