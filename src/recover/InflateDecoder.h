// Method 8: raw deflate through zlib, which also tells exactly where the compressed stream ends.
#pragma once

#include "recover/Decoder.h"

#include <zlib.h>

namespace zr::recover {

class InflateDecoder : public Decoder {
public:
    InflateDecoder();
    ~InflateDecoder() override;
    InflateDecoder(const InflateDecoder&) = delete;
    InflateDecoder& operator=(const InflateDecoder&) = delete;

    DecodeStep Step(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, bool inputEnds) override;

private:
    z_stream m_stream{};
    bool m_ready = false;
};

} // namespace zr::recover
