// AES entries: keys from the password by PBKDF2-HMAC-SHA1 (1000 rounds) over a salt, a 2-byte password verifier,
// AES in counter mode (a little-endian block counter from 1) and a 10-byte HMAC-SHA1 code over the encrypted bytes.
#pragma once

#include "recover/Password.h"
#include "recover/crypt/AesCodeCheck.h"
#include "recover/crypt/Decryptor.h"

#include <array>
#include <memory>

namespace zr::recover {

class AesDecryptor : public Decryptor {
public:
    static constexpr std::size_t kVerifierSize = 2;
    static constexpr std::size_t kCodeSize = 10;

    // strength: 1, 2 or 3 for 128-, 192- and 256-bit keys; anything else makes a decryptor whose Begin fails.
    AesDecryptor(const Password& password, int strength);
    ~AesDecryptor() override;

    static bool ValidStrength(int strength) { return strength >= 1 && strength <= 3; }

    std::size_t HeaderSize() const override { return m_saltSize + kVerifierSize; }
    std::size_t TrailerSize() const override { return kCodeSize; }
    bool Begin(std::span<const std::uint8_t> header) override;
    void Decrypt(std::span<std::uint8_t> bytes) override;
    bool Authentic(std::span<const std::uint8_t> trailer) override;
    bool CheckIsStrong() const override { return true; }
    // After Begin, before any Decrypt: a check of the code over encrypted with one bit flipped; null if not begun.
    std::unique_ptr<AesCodeCheck> CodeCheck(std::span<const std::uint8_t> encrypted,
                                            std::span<const std::uint8_t> code) const;

private:
    struct Crypto;
    void Refill();

    const Password& m_password;
    std::size_t m_keySize;
    std::size_t m_saltSize;
    std::unique_ptr<Crypto> m_crypto;
    std::array<std::uint8_t, 4096> m_stream{}; // key stream not yet used
    std::size_t m_streamUsed = 0;
    std::uint64_t m_counter = 0;
};

} // namespace zr::recover
