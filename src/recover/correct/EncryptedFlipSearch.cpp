// The decryptor is set up once for the search; each AES candidate costs a check of the code from the nearest kept
// state before it.
#include "recover/correct/EncryptedFlipSearch.h"

#include "recover/correct/BitFlipSearch.h"
#include "recover/correct/EncryptedDataCheck.h"
#include "recover/correct/TraditionalFlipSearch.h"
#include "recover/crypt/AesDecryptor.h"
#include "recover/crypt/DecryptorFactory.h"
#include "recover/crypt/TraditionalDecryptor.h"
#include "recover/decode/DecoderFactory.h"

#include <vector>

namespace zr::recover {

std::optional<BitPosition> EncryptedFlipSearch::Find(const EntryHeader& header, const Password& password,
                                                     std::span<const std::uint8_t> data,
                                                     std::optional<std::uint32_t> crc, std::uint64_t size) {
    const std::unique_ptr<Decryptor> decryptor = MakeDecryptor(header, password);
    if (!decryptor)
        return std::nullopt;
    const std::size_t headerSize = decryptor->HeaderSize();
    const std::size_t trailerSize = decryptor->TrailerSize();
    // At least one payload byte must lie between the header and the code.
    if (data.size() <= headerSize + trailerSize)
        return std::nullopt;
    // When the header's password check fails, the flip is sought in the header instead of the
    // payload.
    if (!decryptor->Begin(data.first(headerSize)))
        return FindInHeader(header, password, data, headerSize, crc, size);
    const std::span<const std::uint8_t> payload = data.subspan(headerSize, data.size() - headerSize - trailerSize);
    const std::uint16_t method = PlainMethod(header);
    std::optional<BitPosition> found;
    if (header.fields.method == kMethodAes) {
        // The cast assumes that MakeDecryptor gives an AesDecryptor for the AES method.
        auto& aes = static_cast<AesDecryptor&>(*decryptor);
        const std::unique_ptr<AesCodeCheck> code = aes.CodeCheck(payload, data.last(trailerSize));
        if (!code)
            return std::nullopt;
        // A flip in the code itself leaves it one bit away from the code of the bytes as they are.
        if (const std::optional<BitPosition> inCode = code->FlippedCodeBit())
            return BitPosition{data.size() - trailerSize + inCode->byte, inCode->bit};
        // A copy is decrypted, so a candidate found in it names the same bit of the encrypted
        // payload.
        std::vector<std::uint8_t> plain(payload.begin(), payload.end());
        aes.Decrypt(plain);
        BitFlipSearch search(m_budget);
        // Each candidate is accepted only if the code matches the payload with that bit flipped.
        const std::function<bool(BitPosition)> confirm = [&code](BitPosition bit) { return code->Matches(bit); };
        if (crc) {
            found = search.Find(plain, method, *crc, size);
            // A CRC-32 match that the code rejects is dropped, not searched past.
            if (found && !confirm(*found))
                found.reset();
        } else {
            found = search.FindConfirmed(plain, method, size, confirm);
        }
    } else {
        const auto& traditional = static_cast<TraditionalDecryptor&>(*decryptor);
        // The traditional cipher is searched only with a stated CRC-32; without one, nothing is
        // found.
        if (crc)
            found = TraditionalFlipSearch(m_budget).Find(payload, traditional.Keys(), method, *crc, size);
    }
    // Payload positions become positions in data. For example, a 12-byte header and payload byte 5
    // give byte 17.
    if (found)
        found->byte += headerSize;
    return found;
}

std::optional<BitPosition> EncryptedFlipSearch::FindInHeader(const EntryHeader& header, const Password& password,
                                                             std::span<const std::uint8_t> data, std::size_t headerSize,
                                                             std::optional<std::uint32_t> crc, std::uint64_t size) {
    // Flips go into a copy of the data, so the caller's bytes stay untouched.
    std::vector<std::uint8_t> flipped(data.begin(), data.end());
    for (std::size_t byte = 0; byte < std::min(headerSize, data.size()); ++byte)
        for (int bit = 0; bit < 8; ++bit) {
            // Each trial spends one unit of the budget; an exhausted budget ends the search with
            // nothing found.
            if (!m_budget.Spend())
                return std::nullopt;
            flipped[byte] ^= static_cast<std::uint8_t>(1u << bit);
            const bool whole = EncryptedDataCheck::Verifies(header, password, flipped, crc, size);
            // The bit is flipped back before the next trial, so each trial differs from the data
            // in one bit only.
            flipped[byte] ^= static_cast<std::uint8_t>(1u << bit);
            // The first flip that checks whole is returned, scanning from byte 0 and from bit 0
            // up.
            if (whole)
                return BitPosition{byte, bit};
        }
    return std::nullopt;
}

} // namespace zr::recover
