// Reading the AES extra record and making the entry's decryptor.
#include "recover/crypt/DecryptorFactory.h"

#include "format/ByteCursor.h"
#include "format/ExtraField.h"
#include "recover/crypt/AesDecryptor.h"
#include "recover/crypt/TraditionalDecryptor.h"

namespace zr::recover {

namespace {

constexpr std::uint16_t kAesExtraId = 0x9901;
// Entries carrying this flag get no decryptor.
constexpr std::uint16_t kStrongEncryptionFlag = 0x0040;

} // namespace

// The callback returns true to keep walking, so only the first 0x9901 record counts, even if it is
// malformed.
std::optional<AesExtra> FindAesExtra(const EntryHeader& header) {
    std::optional<AesExtra> found;
    const std::span<const std::uint8_t> area(reinterpret_cast<const std::uint8_t*>(header.extra.data()),
                                             header.extra.size());
    ForEachExtraRecord(area, [&](const ExtraRecord& record) {
        if (record.id != kAesExtraId)
            return true;
        ByteCursor in(record.data);
        // The layout is a 2-byte version, the 2-byte vendor, a 1-byte strength, then a 2-byte
        // method. A short record (in.Ok() false) or one whose vendor is not "AE" gives nothing.
        const std::uint16_t version = in.Le16();
        const std::span<const std::uint8_t> vendor = in.Bytes(2);
        const auto strength = static_cast<int>(in.Le(1));
        const std::uint16_t method = in.Le16();
        if (in.Ok() && vendor[0] == 'A' && vendor[1] == 'E')
            found = AesExtra{version, strength, method};
        return false;
    });
    return found;
}

// Traditional entries check against two bytes: the first is the CRC-32's high byte. The second is
// the modification time's high byte when a data descriptor is flagged, and otherwise the CRC-32's
// high byte again.
std::unique_ptr<Decryptor> MakeDecryptor(const EntryHeader& header, const Password& password) {
    if ((header.fields.flags & kStrongEncryptionFlag) != 0)
        return nullptr;
    if (header.fields.method == kMethodAes) {
        const std::optional<AesExtra> aes = FindAesExtra(header);
        if (!aes || !AesDecryptor::ValidStrength(aes->strength))
            return nullptr;
        return std::make_unique<AesDecryptor>(password, aes->strength);
    }
    // With a data descriptor the writer may not have known the CRC-32 yet and checks against the time instead.
    return std::make_unique<TraditionalDecryptor>(
        password,
        std::array<std::uint8_t, 2>{static_cast<std::uint8_t>(header.fields.crc32 >> 24),
                                    static_cast<std::uint8_t>(header.HasDescriptorFlag() ? header.fields.modTime >> 8
                                                                                         : header.fields.crc32 >> 24)});
}

// An AES entry without a readable record returns 99 itself.
std::uint16_t PlainMethod(const EntryHeader& header) {
    if (header.fields.method == kMethodAes)
        if (const std::optional<AesExtra> aes = FindAesExtra(header))
            return aes->method;
    return header.fields.method;
}

} // namespace zr::recover
