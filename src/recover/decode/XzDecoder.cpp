// XZ decoding in pieces; the stream's own checks catch corrupt data.
#include "recover/decode/XzDecoder.h"

namespace zr::recover {

// Decoding is limited to kMemoryLimit. A failed init makes every Step report TooMuchMemory without
// touching m_stream.
XzDecoder::XzDecoder() {
    m_ready = ::lzma_stream_decoder(&m_stream, kMemoryLimit, 0) == LZMA_OK;
}

XzDecoder::~XzDecoder() {
    ::lzma_end(&m_stream);
}

DecodeStep XzDecoder::Step(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, bool inputEnds) {
    DecodeStep step;
    if (!m_ready) {
        step.state = DecodeState::TooMuchMemory;
        return step;
    }
    m_stream.next_in = in.data();
    m_stream.avail_in = in.size();
    m_stream.next_out = out.data();
    m_stream.avail_out = out.size();
    // LZMA_FINISH when inputEnds, so a stream cut short is reported instead of waiting for more.
    const lzma_ret rc = ::lzma_code(&m_stream, inputEnds ? LZMA_FINISH : LZMA_RUN);
    step.consumed = in.size() - m_stream.avail_in;
    step.produced = out.size() - m_stream.avail_out;
    if (rc == LZMA_STREAM_END)
        step.state = DecodeState::End;
    else if (rc == LZMA_MEM_ERROR || rc == LZMA_MEMLIMIT_ERROR)
        step.state = DecodeState::TooMuchMemory;
    else if (rc != LZMA_OK && rc != LZMA_BUF_ERROR && rc != LZMA_GET_CHECK && rc != LZMA_NO_CHECK)
        step.state = DecodeState::Corrupt;
    return step;
}

} // namespace zr::recover
