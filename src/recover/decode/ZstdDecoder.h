// Method 93: Zstandard through libzstd; the window is limited by libzstd's default maximum.
#pragma once

#include "recover/decode/Decoder.h"

#include <zstd.h>
#include <zstd_errors.h>

namespace zr::recover {

class ZstdDecoder : public Decoder {
public:
    // knownSize: the decoded length when known (UINT64_MAX otherwise); a frame that ends short of it is followed by
    // another frame.
    explicit ZstdDecoder(std::uint64_t knownSize);
    ~ZstdDecoder() override;
    ZstdDecoder(const ZstdDecoder&) = delete;
    ZstdDecoder& operator=(const ZstdDecoder&) = delete;

    DecodeStep Step(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, bool inputEnds) override;

private:
    ZSTD_DCtx* m_context;
    std::uint64_t m_knownSize;
    std::uint64_t m_produced = 0;
};

} // namespace zr::recover
