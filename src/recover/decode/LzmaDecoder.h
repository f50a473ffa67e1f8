// Method 14: LZMA as ZIP stores it (a 4-byte version and properties-size prefix, 5 property bytes, raw LZMA1).
#pragma once

#include "recover/decode/Decoder.h"

#include <array>
#include <lzma.h>

namespace zr::recover {

class LzmaDecoder : public Decoder {
public:
    // The largest dictionary allocated, whatever the properties claim.
    static constexpr std::uint32_t kMaxDictionary = 256u << 20;

    // knownSize: the decoded length, or UINT64_MAX when only an end marker can end the stream.
    explicit LzmaDecoder(std::uint64_t knownSize);
    ~LzmaDecoder() override;
    LzmaDecoder(const LzmaDecoder&) = delete;
    LzmaDecoder& operator=(const LzmaDecoder&) = delete;

    DecodeStep Step(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, bool inputEnds) override;

private:
    static constexpr std::size_t kPrefixSize = 9;
    DecodeState StartStream();

    std::uint64_t m_knownSize;
    std::array<std::uint8_t, kPrefixSize> m_prefix{};
    std::size_t m_prefixFilled = 0;
    lzma_stream m_stream = LZMA_STREAM_INIT;
    bool m_started = false;
};

} // namespace zr::recover
