// Archive bytes for tests, written field by field in little-endian order.
#include "ZipBytes.h"

namespace zr::test {

std::int64_t ZipBytes::Header(const HeaderFields& h) {
    // The offset is read before the signature is written, so the returned value points at the
    // first signature byte.
    const std::int64_t offset = Size();
    Signature();
    U16(h.versionNeeded).U16(h.flags).U16(h.method).U16(h.modTime).U16(h.modDate);
    U32(h.crc32).U32(h.compressedSize).U32(h.uncompressedSize);
    // The optional override lets a test write a length that disagrees with the name actually
    // appended: nameLength 200 with "file.txt" still appends only 8 name bytes.
    U16(h.nameLength.value_or(static_cast<std::uint16_t>(h.name.size())));
    U16(h.extraLength.value_or(static_cast<std::uint16_t>(h.extra.size())));
    Raw(h.name);
    bytes.insert(bytes.end(), h.extra.begin(), h.extra.end());
    return offset;
}

ZipBytes& ZipBytes::Fill(std::size_t count, std::uint8_t value) {
    bytes.insert(bytes.end(), count, value);
    return *this;
}

ZipBytes& ZipBytes::PadTo(std::int64_t offset) {
    // The buffer never shrinks, so an offset at or before the current end adds nothing.
    if (offset > Size())
        Fill(static_cast<std::size_t>(offset - Size()));
    return *this;
}

ZipBytes& ZipBytes::Raw(const std::string& text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
    return *this;
}

ZipBytes& ZipBytes::U16(std::uint16_t v) {
    // The low byte goes first: 0x1234 becomes 34 12.
    bytes.push_back(static_cast<std::uint8_t>(v));
    bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    return *this;
}

ZipBytes& ZipBytes::U32(std::uint32_t v) {
    // The low half goes first, so 0x12345678 becomes 78 56 34 12.
    return U16(static_cast<std::uint16_t>(v)).U16(static_cast<std::uint16_t>(v >> 16));
}

ZipBytes& ZipBytes::U64(std::uint64_t v) {
    return U32(static_cast<std::uint32_t>(v)).U32(static_cast<std::uint32_t>(v >> 32));
}

ZipBytes& ZipBytes::Descriptor(std::uint32_t compressed, std::uint32_t uncompressed, bool signature) {
    if (signature)
        Raw(std::string("PK\x07\x08", 4));
    // A fixed CRC value is written ahead of the two sizes.
    return U32(0x12345678).U32(compressed).U32(uncompressed);
}

ZipBytes& ZipBytes::Signature() {
    return Raw(std::string("PK\x03\x04", 4));
}

std::vector<std::uint8_t> ZipBytes::Zip64Extra(std::uint64_t uncompressed, std::uint64_t compressed,
                                               std::uint16_t dataSize) {
    ZipBytes record;
    record.U16(0x0001).U16(dataSize).U64(uncompressed).U64(compressed);
    // The id and size fields take 4 bytes, and resize then cuts or pads the record: dataSize 8
    // keeps only the uncompressed size, and 20 adds four zero bytes.
    record.bytes.resize(4u + dataSize, 0);
    return record.bytes;
}

} // namespace zr::test
