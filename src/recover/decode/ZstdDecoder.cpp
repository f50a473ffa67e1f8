// Zstandard decoding in pieces, frame after frame while the known size is not reached.
#include "recover/decode/ZstdDecoder.h"

namespace zr::recover {

// ZSTD_createDCtx returns null when it cannot allocate; the constructor keeps that null, and Step
// reports it as TooMuchMemory on every call.
ZstdDecoder::ZstdDecoder(std::uint64_t knownSize) : m_context(::ZSTD_createDCtx()), m_knownSize(knownSize) {}

ZstdDecoder::~ZstdDecoder() {
    ::ZSTD_freeDCtx(m_context);
}

DecodeStep ZstdDecoder::Step(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, bool) {
    DecodeStep step;
    if (m_context == nullptr) {
        step.state = DecodeState::TooMuchMemory;
        return step;
    }
    // Both positions start at 0, so after the call they count exactly the bytes this step read and
    // wrote.
    ZSTD_inBuffer input{in.data(), in.size(), 0};
    ZSTD_outBuffer output{out.data(), out.size(), 0};
    const std::size_t rc = ::ZSTD_decompressStream(m_context, &output, &input);
    step.consumed = input.pos;
    step.produced = output.pos;
    m_produced += output.pos;
    // Window-too-large and allocation errors mean the frame needs more memory; any other error is
    // corruption. When rc is 0 a frame has finished: with knownSize 1000 and 600 bytes produced so
    // far, the state is left as it is, so the next call decodes the following frame with the same
    // context.
    if (::ZSTD_isError(rc))
        step.state = ::ZSTD_getErrorCode(rc) == ZSTD_error_frameParameter_windowTooLarge ||
                             ::ZSTD_getErrorCode(rc) == ZSTD_error_memory_allocation
                         ? DecodeState::TooMuchMemory
                         : DecodeState::Corrupt;
    else if (rc == 0 && (m_knownSize == UINT64_MAX || m_produced >= m_knownSize))
        step.state = DecodeState::End;
    return step;
}

} // namespace zr::recover
