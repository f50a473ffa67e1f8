// Whether an AES entry's encrypted bytes with one bit flipped give the authentication code its trailer states. The
// code's running state is kept every few KiB of the bytes, so that each check runs only over the bytes from the
// kept state before the flip to the end.
#pragma once

#include "recover/decode/CrcBitLocator.h"

#include <cstdint>
#include <openssl/types.h>
#include <optional>
#include <span>
#include <vector>

namespace zr::recover {

class AesCodeCheck {
public:
    // start: the code's state before any encrypted byte (taken over); encrypted: the payload; code: the trailer.
    AesCodeCheck(EVP_MAC_CTX* start, std::span<const std::uint8_t> encrypted, std::span<const std::uint8_t> code);
    ~AesCodeCheck();
    AesCodeCheck(const AesCodeCheck&) = delete;
    AesCodeCheck& operator=(const AesCodeCheck&) = delete;

    // flip: relative to the payload.
    bool Matches(BitPosition flip) const;
    // Where the bytes as they are give a code that differs from the stated one in one bit only, that bit (relative
    // to the code): the flip lies in the code itself.
    std::optional<BitPosition> FlippedCodeBit() const;

private:
    struct Kept {
        std::size_t position;
        EVP_MAC_CTX* state;
    };

    std::span<const std::uint8_t> m_encrypted;
    std::vector<std::uint8_t> m_code;
    std::vector<Kept> m_kept;
};

} // namespace zr::recover
