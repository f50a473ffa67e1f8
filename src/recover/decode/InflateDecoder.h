// Method 8: raw deflate through ISA-L's inflate (several times zlib's speed), which also tells exactly where the
// compressed stream ends.
#pragma once

#include "recover/decode/Decoder.h"

#include <memory>

struct inflate_state;

namespace zr::recover {

class InflateDecoder : public Decoder {
public:
    InflateDecoder();
    ~InflateDecoder() override;
    InflateDecoder(const InflateDecoder&) = delete;
    InflateDecoder& operator=(const InflateDecoder&) = delete;

    DecodeStep Step(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, bool inputEnds) override;

private:
    std::unique_ptr<inflate_state> m_state; // about 45 KiB: kept off the stack
};

} // namespace zr::recover
