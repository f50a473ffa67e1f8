// The traditional ZIP cipher's state: three 32-bit keys stirred by each plaintext byte. A small value, so that a
// search can keep the state at any byte and go on from it with other plaintext.
#pragma once

#include <cstdint>
#include <span>

namespace zr::recover {

class TraditionalKeys {
public:
    // The state before any byte.
    TraditionalKeys() = default;
    // The state after the password's bytes.
    explicit TraditionalKeys(std::span<const unsigned char> password);

    void Update(std::uint8_t plain);
    // What the next ciphertext byte is XORed with.
    std::uint8_t KeyByte() const {
        const std::uint32_t temp = (m_key2 & 0xFFFF) | 2;
        return static_cast<std::uint8_t>((temp * (temp ^ 1)) >> 8);
    }
    // Turns ciphertext into plaintext in place, updating the state with each byte.
    void Decrypt(std::span<std::uint8_t> bytes);

    friend bool operator==(const TraditionalKeys&, const TraditionalKeys&) = default;

private:
    std::uint32_t m_key0 = 0x12345678;
    std::uint32_t m_key1 = 0x23456789;
    std::uint32_t m_key2 = 0x34567890;
};

} // namespace zr::recover
