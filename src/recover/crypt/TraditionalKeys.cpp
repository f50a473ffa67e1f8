// The key schedule: two CRC-32 steps and a linear congruential step per byte. Decryption keeps the keys in
// locals through its loop: searches decrypt most of an entry again for each bit they try.
#include "recover/crypt/TraditionalKeys.h"

#include <zlib.h>

namespace zr::recover {

namespace {

const z_crc_t* CrcTable() {
    static const z_crc_t* const table = ::get_crc_table();
    return table;
}

inline void Step(std::uint32_t& key0, std::uint32_t& key1, std::uint32_t& key2, std::uint8_t plain,
                 const z_crc_t* table) {
    key0 = table[(key0 ^ plain) & 0xFF] ^ (key0 >> 8);
    key1 = (key1 + (key0 & 0xFF)) * 134775813u + 1;
    key2 = table[(key2 ^ (key1 >> 24)) & 0xFF] ^ (key2 >> 8);
}

} // namespace

TraditionalKeys::TraditionalKeys(std::span<const unsigned char> password) {
    for (const unsigned char c : password)
        Update(c);
}

void TraditionalKeys::Update(std::uint8_t plain) {
    Step(m_key0, m_key1, m_key2, plain, CrcTable());
}

void TraditionalKeys::Decrypt(std::span<std::uint8_t> bytes) {
    const z_crc_t* const table = CrcTable();
    std::uint32_t key0 = m_key0;
    std::uint32_t key1 = m_key1;
    std::uint32_t key2 = m_key2;
    for (std::uint8_t& byte : bytes) {
        const std::uint32_t temp = (key2 & 0xFFFF) | 2;
        byte ^= static_cast<std::uint8_t>((temp * (temp ^ 1)) >> 8);
        Step(key0, key1, key2, byte, table);
    }
    m_key0 = key0;
    m_key1 = key1;
    m_key2 = key2;
}

} // namespace zr::recover
