// Raw inflate in pieces.
#include "recover/InflateDecoder.h"

#include <algorithm>
#include <climits>

namespace zr::recover {

InflateDecoder::InflateDecoder() {
    // A negative window size makes zlib read raw deflate, with no zlib header or checksum; if
    // initialisation fails, m_ready stays false.
    m_ready = ::inflateInit2(&m_stream, -MAX_WBITS) == Z_OK;
}

InflateDecoder::~InflateDecoder() {
    if (m_ready)
        ::inflateEnd(&m_stream);
}

DecodeStep InflateDecoder::Step(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, bool) {
    DecodeStep step;
    // Without a stream, every step reports TooMuchMemory.
    if (!m_ready) {
        step.state = DecodeState::TooMuchMemory;
        return step;
    }
    // zlib counts in uInt, so larger spans are cut to UINT_MAX; the consumed and produced counts
    // show the caller what is left.
    const auto inSize = static_cast<uInt>(std::min<std::size_t>(in.size(), UINT_MAX));
    const auto outSize = static_cast<uInt>(std::min<std::size_t>(out.size(), UINT_MAX));
    m_stream.next_in = const_cast<Bytef*>(in.data()); // zlib does not write through next_in
    m_stream.avail_in = inSize;
    m_stream.next_out = out.data();
    m_stream.avail_out = outSize;
    const int rc = ::inflate(&m_stream, Z_NO_FLUSH);
    // At Z_STREAM_END zlib stops after the last compressed byte, so consumed marks where the
    // stream ends within in.
    step.consumed = inSize - m_stream.avail_in;
    step.produced = outSize - m_stream.avail_out;
    // Z_OK and Z_BUF_ERROR leave state as DecodeStep sets it by default.
    if (rc == Z_STREAM_END)
        step.state = DecodeState::End;
    else if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT || rc == Z_STREAM_ERROR)
        step.state = DecodeState::Corrupt;
    else if (rc == Z_MEM_ERROR)
        step.state = DecodeState::TooMuchMemory;
    return step;
}

} // namespace zr::recover
