// Puts a decryptor in front of a decoder: the decoder sees plaintext, the caller hands in and is told of encrypted
// bytes. Each byte is decrypted once: bytes the decoder leaves unconsumed stay decrypted here and are the first
// bytes of the caller's next input.
#pragma once

#include "recover/crypt/Decryptor.h"
#include "recover/decode/Decoder.h"

#include <memory>
#include <vector>

namespace zr::recover {

class DecryptingDecoder : public Decoder {
public:
    DecryptingDecoder(Decryptor& decryptor, std::unique_ptr<Decoder> inner);

    DecodeStep Step(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, bool inputEnds) override;

private:
    Decryptor& m_decryptor;
    std::unique_ptr<Decoder> m_inner;
    std::vector<std::uint8_t> m_plain; // decrypted, not yet consumed: the start of the caller's next input
    std::size_t m_start = 0;
};

} // namespace zr::recover
