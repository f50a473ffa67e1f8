// Method 0: the data is its own decoded form; the stream ends after its known length.
#pragma once

#include "recover/decode/Decoder.h"

namespace zr::recover {

class StoredDecoder : public Decoder {
public:
    explicit StoredDecoder(std::uint64_t length) : m_remaining(length) {}
    DecodeStep Step(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, bool inputEnds) override;

private:
    std::uint64_t m_remaining;
};

} // namespace zr::recover
