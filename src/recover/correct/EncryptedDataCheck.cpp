// Decrypted in a copy of its own, then decoded by the engine's decoder.
#include "recover/correct/EncryptedDataCheck.h"

#include "recover/correct/DecodeCheck.h"
#include "recover/crypt/DecryptorFactory.h"

#include <vector>

namespace zr::recover {

bool EncryptedDataCheck::Verifies(const EntryHeader& header, const Password& password,
                                  std::span<const std::uint8_t> data, std::optional<std::uint32_t> crc,
                                  std::uint64_t size) {
    const std::unique_ptr<Decryptor> decryptor = MakeDecryptor(header, password);
    if (!decryptor)
        return false;
    const std::size_t headerSize = decryptor->HeaderSize();
    const std::size_t trailerSize = decryptor->TrailerSize();
    // The data must hold both the encryption header and the code, and Begin must accept the header
    // for this password.
    if (data.size() < headerSize + trailerSize || !decryptor->Begin(data.first(headerSize)))
        return false;
    // The payload is copied out: decryption works in place, and the caller's bytes are read-only.
    std::vector<std::uint8_t> plain(data.begin() + static_cast<std::ptrdiff_t>(headerSize),
                                    data.end() - static_cast<std::ptrdiff_t>(trailerSize));
    decryptor->Decrypt(plain);
    // The authentication code is checked over the encrypted bytes. Only where a CRC-32 is stated
    // is the decrypted payload also decoded; otherwise the code alone decides.
    return decryptor->Authentic(data.last(trailerSize)) &&
           (!crc || DecodeCheck::Verifies(plain, PlainMethod(header), *crc, size));
}

} // namespace zr::recover
