// The traditional cipher's key schedule and byte-wise decryption.
#include "recover/TraditionalDecryptor.h"

#include <zlib.h>

namespace zr::recover {

namespace {

// One step of the CRC-32 over a single byte, from zlib's table.
std::uint32_t CrcStep(std::uint32_t crc, std::uint8_t byte) {
    // The table is fetched once and shared by all later steps.
    static const z_crc_t* const table = ::get_crc_table();
    return table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
}

} // namespace

TraditionalDecryptor::TraditionalDecryptor(const Password& password, std::array<std::uint8_t, 2> checkBytes)
    : m_checkBytes(checkBytes) {
    // The password's bytes are fed through Update as if they were plaintext, which gives the
    // starting keys.
    for (const unsigned char c : password.Bytes())
        Update(c);
}

void TraditionalDecryptor::Update(std::uint8_t plain) {
    m_key0 = CrcStep(m_key0, plain);
    // key1 takes the low byte of the new key0 and goes through a multiply-and-add step, wrapping
    // at 32 bits.
    m_key1 = (m_key1 + (m_key0 & 0xFF)) * 134775813u + 1;
    m_key2 = CrcStep(m_key2, static_cast<std::uint8_t>(m_key1 >> 24));
}

std::uint8_t TraditionalDecryptor::KeyByte() const {
    // Only key2's low 16 bits decide the key byte. Setting bit 1 keeps temp from being 0 or 1.
    const std::uint32_t temp = (m_key2 & 0xFFFF) | 2;
    return static_cast<std::uint8_t>((temp * (temp ^ 1)) >> 8);
}

// A short header still advances the keys for the bytes it has but returns false. Only the last
// decrypted byte is compared, against either check byte.
bool TraditionalDecryptor::Begin(std::span<const std::uint8_t> header) {
    std::array<std::uint8_t, kHeaderSize> plain{};
    for (std::size_t i = 0; i < kHeaderSize && i < header.size(); ++i) {
        plain[i] = header[i] ^ KeyByte();
        Update(plain[i]);
    }
    const std::uint8_t check = plain[kHeaderSize - 1];
    return header.size() >= kHeaderSize && (check == m_checkBytes[0] || check == m_checkBytes[1]);
}

void TraditionalDecryptor::Decrypt(std::span<std::uint8_t> bytes) {
    for (std::uint8_t& byte : bytes) {
        // The key byte comes from the state before this byte, and the keys then take its
        // plaintext, so the order of these two steps cannot change.
        byte ^= KeyByte();
        Update(byte);
    }
}

} // namespace zr::recover
