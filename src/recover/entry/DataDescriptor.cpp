// Reading data descriptors in their four forms.
#include "recover/entry/DataDescriptor.h"

namespace zr::recover {

// A 16- or 12-byte form is compared on the low 32 bits of each size only, so a measured
// 0x100000005 agrees with a stated 5; other lengths must match in full.
bool DataDescriptor::SizesAgree(const DataDescriptorRecord& form, std::uint64_t c, std::uint64_t u) {
    if (form.length == 16 || form.length == 12)
        return form.compressedSize == (c & 0xFFFFFFFF) && form.uncompressedSize == (u & 0xFFFFFFFF);
    return form.compressedSize == c && form.uncompressedSize == u;
}

// The decoded forms are packed into forms[0, count) in the order tried, and any form that fails to
// decode is skipped.
std::size_t DataDescriptor::Forms(std::span<const std::uint8_t> bytes, bool zip64,
                                  std::array<DataDescriptorRecord, 4>& forms) {
    std::size_t count = 0;
    auto add = [&](bool signature, std::size_t width) {
        if (const std::optional<DataDescriptorRecord> form = DecodeDataDescriptor(bytes, signature, width))
            forms[count++] = *form;
    };
    // Signed forms are tried only when the signature is present, while unsigned forms are tried
    // either way.
    const bool signed_ = HasSignature(bytes, kDataDescriptorSignature);
    // With zip64 the 8-byte width is tried before the 4-byte one; otherwise the 4-byte width comes
    // first.
    const std::size_t first = zip64 ? 8 : 4;
    const std::size_t second = zip64 ? 4 : 8;
    if (signed_) {
        add(true, first);
        add(true, second);
    }
    add(false, first);
    add(false, second);
    return count;
}

std::optional<DataDescriptorRecord> DataDescriptor::Match(ByteSource& source, std::int64_t position, std::uint32_t crc,
                                                          std::uint64_t compressedSize, std::uint64_t uncompressedSize,
                                                          bool zip64) {
    std::array<std::uint8_t, kMaxLength> bytes{};
    // Near the end of the source, fewer than kMaxLength bytes may be read, and Forms sees only
    // those.
    const std::size_t got = source.ReadAt(position, bytes.data(), bytes.size());
    std::array<DataDescriptorRecord, 4> forms{};
    const std::size_t count = Forms({bytes.data(), got}, zip64, forms);
    for (std::size_t i = 0; i < count; ++i) {
        if (forms[i].crc == crc && SizesAgree(forms[i], compressedSize, uncompressedSize)) {
            // The first form in order that agrees is the one returned.
            DataDescriptorRecord match = forms[i];
            // The measured sizes overwrite the stated ones, so a 32-bit form returns the full
            // 64-bit values.
            match.compressedSize = compressedSize;
            match.uncompressedSize = uncompressedSize;
            return match;
        }
    }
    return std::nullopt;
}

std::optional<DataDescriptorRecord> DataDescriptor::Stated(ByteSource& source, std::int64_t position,
                                                           std::uint64_t compressedSize, std::uint64_t uncompressedSize,
                                                           bool zip64) {
    std::array<std::uint8_t, kMaxLength> bytes{};
    const std::size_t got = source.ReadAt(position, bytes.data(), bytes.size());
    std::array<DataDescriptorRecord, 4> forms{};
    const std::size_t count = Forms({bytes.data(), got}, zip64, forms);
    // A signed form is returned first, even if its values disagree; otherwise an unsigned form
    // must agree with the measured sizes.
    if (count > 0 && forms[0].signature)
        return forms[0];
    for (std::size_t i = 0; i < count; ++i)
        if (SizesAgree(forms[i], compressedSize, uncompressedSize))
            return forms[i];
    return std::nullopt;
}

} // namespace zr::recover
