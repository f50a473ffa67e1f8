// Byte-level archive building.
#include "ZipBuilder.h"

#include "Compressors.h"

#include <stdexcept>

namespace zr::recover::test {

namespace {

// Writes the low width bytes little-endian and drops higher bits, so 0x031E at width 2 gives 1E
// 03.
void Put(std::string& out, std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

RawEntry MakeEntry(std::string name, std::string data, std::uint16_t method, Descriptor descriptor) {
    RawEntry entry;
    entry.name = std::move(name);
    entry.data = std::move(data);
    entry.method = method;
    entry.descriptor = descriptor;
    return entry;
}

// Method 14 is written with an end marker, which is why Build sets flag bit 1 for it; an unlisted
// method throws invalid_argument.
std::string ZipBuilder::Compress(std::uint16_t method, const std::string& data) {
    switch (method) {
    case 0:
        return data;
    case 8:
        return Deflate(data);
    case 9:
        return Deflate64(data);
    case 12:
        return Bzip2(data);
    case 14:
        return Lzma(data, LzmaEnd::WithMarker);
    case 93:
        return Zstd(data);
    case 95:
        return Xz(data);
    default:
        throw std::invalid_argument("no compressor for this method");
    }
}

// Parts are emitted in the order they are added, so entries and loose bytes interleave as called.
ZipBuilder& ZipBuilder::Add(RawEntry entry) {
    m_parts.push_back({true, std::move(entry), {}});
    return *this;
}

ZipBuilder& ZipBuilder::AddBytes(std::string bytes) {
    m_parts.push_back({false, {}, std::move(bytes)});
    return *this;
}

// Each entry writes its local header, name, extra, data and optional descriptor, while its central
// header is collected alongside. m_offsets is cleared first, so HeaderOffsets reflects only this
// call. Loose byte parts get no offset and are not counted.
std::string ZipBuilder::Build(bool centralDirectory) {
    std::string out;
    std::string central;
    std::uint64_t count = 0;
    m_offsets.clear();
    for (const Part& part : m_parts) {
        if (!part.entry) {
            out += part.bytes;
            continue;
        }
        const RawEntry& e = part.raw;
        const std::string data = e.compressedGiven ? e.compressed : Compress(e.method, e.data);
        // The CRC is always taken over the decoded data, even when the compressed bytes are given.
        const std::uint32_t crc = Crc(e.data);
        const bool deferred = e.descriptor != Descriptor::None;
        std::uint16_t flags = e.flags | (deferred ? 0x0008 : 0);
        if (e.method == 14 && !e.compressedGiven)
            flags |= 0x0002; // the LZMA stream ends with its marker
        const std::uint64_t offset = out.size();
        m_offsets.push_back(static_cast<std::int64_t>(offset));
        out += "PK\x03\x04";
        Put(out, 20, 2);
        Put(out, flags, 2);
        Put(out, e.method, 2);
        Put(out, e.modTime, 2);
        Put(out, e.modDate, 2);
        Put(out, deferred ? 0 : crc, 4);
        Put(out, deferred ? 0 : data.size(), 4);
        Put(out, deferred ? 0 : e.data.size(), 4);
        Put(out, e.name.size(), 2);
        Put(out, e.extra.size(), 2);
        out += e.name + e.extra + data;
        // Unsigned forms omit the descriptor signature; the 64-bit forms write 8-byte sizes.
        const bool wide = e.descriptor == Descriptor::Signed64 || e.descriptor == Descriptor::Unsigned64;
        if (e.descriptor == Descriptor::Signed32 || e.descriptor == Descriptor::Signed64)
            out += "PK\x07\x08";
        if (deferred) {
            Put(out, crc, 4);
            Put(out, data.size(), wide ? 8 : 4);
            Put(out, e.data.size(), wide ? 8 : 4);
        }
        central += "PK\x01\x02";
        // Version made by: high byte 3 (Unix), low byte 30.
        Put(central, 0x031E, 2);
        Put(central, 20, 2);
        Put(central, flags, 2);
        Put(central, e.method, 2);
        Put(central, e.modTime, 2);
        Put(central, e.modDate, 2);
        Put(central, crc, 4);
        Put(central, data.size(), 4);
        Put(central, e.data.size(), 4);
        Put(central, e.name.size(), 2);
        // Extra and comment lengths, disk start and internal attributes are all zero, so the
        // entry's extra appears only in the local header.
        Put(central, 0, 2);
        Put(central, 0, 2);
        Put(central, 0, 2);
        Put(central, 0, 2);
        // Unix mode 0100644, a regular rw-r--r-- file, in the high 16 bits of the external
        // attributes.
        Put(central, 0100644u << 16, 4);
        Put(central, offset, 4);
        central += e.name;
        ++count;
    }
    if (centralDirectory) {
        const std::uint64_t centralOffset = out.size();
        out += central;
        out += "PK\x05\x06";
        // One 4-byte zero covers both disk numbers; counts are written in 2 bytes and sizes and
        // the offset in 4, each truncated to that width.
        Put(out, 0, 4);
        Put(out, count, 2);
        Put(out, count, 2);
        Put(out, central.size(), 4);
        Put(out, centralOffset, 4);
        Put(out, 0, 2);
    }
    return out;
}

} // namespace zr::recover::test
