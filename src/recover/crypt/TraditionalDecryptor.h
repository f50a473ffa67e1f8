// The traditional ZIP stream cipher: three 32-bit keys stirred by each plaintext byte; its 12-byte header ends in a
// check byte, the high byte of the CRC-32 (or of the modification time when a data descriptor follows).
#pragma once

#include "recover/Password.h"
#include "recover/crypt/Decryptor.h"
#include "recover/crypt/TraditionalKeys.h"

#include <array>

namespace zr::recover {

class TraditionalDecryptor : public Decryptor {
public:
    static constexpr std::size_t kHeaderSize = 12;

    // checkBytes: the values the header's last byte may take with the right password.
    TraditionalDecryptor(const Password& password, std::array<std::uint8_t, 2> checkBytes);

    std::size_t HeaderSize() const override { return kHeaderSize; }
    std::size_t TrailerSize() const override { return 0; }
    bool Begin(std::span<const std::uint8_t> header) override;
    void Decrypt(std::span<std::uint8_t> bytes) override;
    bool Authentic(std::span<const std::uint8_t>) override { return true; }
    bool CheckIsStrong() const override { return false; }

    // The state after the bytes handled so far: after Begin, the state at the first byte of the data.
    const TraditionalKeys& Keys() const { return m_keys; }

private:
    std::array<std::uint8_t, 2> m_checkBytes;
    TraditionalKeys m_keys;
};

} // namespace zr::recover
