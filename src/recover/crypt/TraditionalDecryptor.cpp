// The header is decrypted byte by byte to read its check byte; the data goes through the keys as it comes.
#include "recover/crypt/TraditionalDecryptor.h"

namespace zr::recover {

TraditionalDecryptor::TraditionalDecryptor(const Password& password, std::array<std::uint8_t, 2> checkBytes)
    : m_checkBytes(checkBytes), m_keys(password.Bytes()) {}

bool TraditionalDecryptor::Begin(std::span<const std::uint8_t> header) {
    std::array<std::uint8_t, kHeaderSize> plain{};
    for (std::size_t i = 0; i < kHeaderSize && i < header.size(); ++i) {
        plain[i] = header[i] ^ m_keys.KeyByte();
        m_keys.Update(plain[i]);
    }
    const std::uint8_t check = plain[kHeaderSize - 1];
    return header.size() >= kHeaderSize && (check == m_checkBytes[0] || check == m_checkBytes[1]);
}

void TraditionalDecryptor::Decrypt(std::span<std::uint8_t> bytes) {
    m_keys.Decrypt(bytes);
}

} // namespace zr::recover
