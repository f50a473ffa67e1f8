// Method 12: bzip2 through libbz2.
#pragma once

#include "recover/decode/Decoder.h"

#include <bzlib.h>

namespace zr::recover {

class Bzip2Decoder : public Decoder {
public:
    Bzip2Decoder();
    ~Bzip2Decoder() override;
    // The destructor ends the stream once, so a copy must not share m_stream.
    Bzip2Decoder(const Bzip2Decoder&) = delete;
    Bzip2Decoder& operator=(const Bzip2Decoder&) = delete;

    DecodeStep Step(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, bool inputEnds) override;

private:
    // Zero-initialized, so its allocator fields are null and libbz2 uses its default allocation.
    bz_stream m_stream{};
    bool m_ready = false;
};

} // namespace zr::recover
