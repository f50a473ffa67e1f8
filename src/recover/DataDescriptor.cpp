// Reading data descriptors in their four forms.
#include "DataDescriptor.h"

namespace zr::recover {

namespace {

// Little-endian: the loop starts from the last byte, so bytes 01 02 03 04 with width 4 give
// 0x04030201.
std::uint64_t ReadLe(const std::uint8_t* p, int width) {
    std::uint64_t v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

} // namespace

// Lengths 16 (signed) and 12 (unsigned) are the forms with 4-byte sizes, so only the low 32 bits
// of c and u are compared: a compressed size of 0x140000000 agrees with a stated 0x40000000. The
// 8-byte forms, 24 and 20 long, must agree exactly.
bool DataDescriptor::SizesAgree(const DescriptorValues& form, std::uint64_t c, std::uint64_t u) {
    if (form.length == 16 || form.length == 12)
        return form.compressedSize == (c & 0xFFFFFFFF) && form.uncompressedSize == (u & 0xFFFFFFFF);
    return form.compressedSize == c && form.uncompressedSize == u;
}

// Signed forms come first, then unsigned ones, each in the width order zip64 prefers; a form
// longer than the bytes at hand is left out, so the count runs from 0 to 4.
std::size_t DataDescriptor::Forms(std::span<const std::uint8_t> bytes, bool zip64,
                                  std::array<DescriptorValues, 4>& forms) {
    std::size_t count = 0;
    auto add = [&](std::size_t start, int width, bool signature) {
        const std::size_t length = start + 4 + 2u * static_cast<std::size_t>(width);
        if (bytes.size() < length)
            return;
        const std::uint8_t* p = bytes.data() + start;
        forms[count++] = {static_cast<std::uint32_t>(ReadLe(p, 4)), ReadLe(p + 4, width), ReadLe(p + 4 + width, width),
                          length, signature};
    };
    // Even when the first four bytes equal the signature they may really be a CRC-32, so the
    // unsigned forms are still added.
    const bool signed_ = bytes.size() >= 4 && ReadLe(bytes.data(), 4) == kSignature;
    const int first = zip64 ? 8 : 4;
    const int second = zip64 ? 4 : 8;
    if (signed_) {
        add(4, first, true);
        add(4, second, true);
    }
    add(0, first, false);
    add(0, second, false);
    return count;
}

// A short read near the end of the source only drops the forms that no longer fit.
std::optional<DescriptorValues> DataDescriptor::Match(InputSource& source, std::int64_t position, std::uint32_t crc,
                                                      std::uint64_t compressedSize, std::uint64_t uncompressedSize,
                                                      bool zip64) {
    std::array<std::uint8_t, kMaxLength> bytes{};
    const std::size_t got = source.ReadAt(position, bytes.data(), bytes.size());
    std::array<DescriptorValues, 4> forms{};
    const std::size_t count = Forms({bytes.data(), got}, zip64, forms);
    for (std::size_t i = 0; i < count; ++i) {
        if (forms[i].crc == crc && SizesAgree(forms[i], compressedSize, uncompressedSize)) {
            DescriptorValues match = forms[i];
            // The caller's full sizes replace the read ones, so a match on a 32-bit form still
            // reports the true 64-bit sizes.
            match.compressedSize = compressedSize;
            match.uncompressedSize = uncompressedSize;
            return match;
        }
    }
    return std::nullopt;
}

std::optional<DescriptorValues> DataDescriptor::Stated(InputSource& source, std::int64_t position,
                                                       std::uint64_t compressedSize, std::uint64_t uncompressedSize,
                                                       bool zip64) {
    std::array<std::uint8_t, kMaxLength> bytes{};
    const std::size_t got = source.ReadAt(position, bytes.data(), bytes.size());
    std::array<DescriptorValues, 4> forms{};
    const std::size_t count = Forms({bytes.data(), got}, zip64, forms);
    // A signed descriptor is taken without checking its sizes; forms[0] is the first signed form
    // that fit the bytes read.
    if (count > 0 && forms[0].signature)
        return forms[0];
    for (std::size_t i = 0; i < count; ++i)
        if (SizesAgree(forms[i], compressedSize, uncompressedSize))
            return forms[i];
    return std::nullopt;
}

} // namespace zr::recover
