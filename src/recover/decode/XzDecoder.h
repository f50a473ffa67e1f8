// Method 95: one XZ stream through liblzma, with a memory limit.
#pragma once

#include "recover/decode/Decoder.h"

#include <lzma.h>

namespace zr::recover {

class XzDecoder : public Decoder {
public:
    static constexpr std::uint64_t kMemoryLimit = 256u << 20;

    XzDecoder();
    ~XzDecoder() override;
    XzDecoder(const XzDecoder&) = delete;
    XzDecoder& operator=(const XzDecoder&) = delete;

    DecodeStep Step(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, bool inputEnds) override;

private:
    lzma_stream m_stream = LZMA_STREAM_INIT;
    bool m_ready = false;
};

} // namespace zr::recover
