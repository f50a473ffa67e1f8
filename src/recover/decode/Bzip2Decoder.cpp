// bzip2 decoding in pieces.
#include "recover/decode/Bzip2Decoder.h"

#include <algorithm>
#include <climits>

namespace zr::recover {

// A failed init is kept in m_ready instead of being thrown: each later Step then reports
// TooMuchMemory at once, and the destructor skips BZ2_bzDecompressEnd.
Bzip2Decoder::Bzip2Decoder() {
    m_ready = ::BZ2_bzDecompressInit(&m_stream, 0, 0) == BZ_OK;
}

Bzip2Decoder::~Bzip2Decoder() {
    if (m_ready)
        ::BZ2_bzDecompressEnd(&m_stream);
}

DecodeStep Bzip2Decoder::Step(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, bool) {
    DecodeStep step;
    if (!m_ready) {
        step.state = DecodeState::TooMuchMemory;
        return step;
    }
    // bz_stream counts are unsigned int, so larger spans are clamped; consumed and produced report
    // only the clamped part, and the caller passes the rest in the next step.
    const auto inSize = static_cast<unsigned>(std::min<std::size_t>(in.size(), UINT_MAX));
    const auto outSize = static_cast<unsigned>(std::min<std::size_t>(out.size(), UINT_MAX));
    m_stream.next_in = const_cast<char*>(reinterpret_cast<const char*>(in.data())); // libbz2 only reads it
    m_stream.avail_in = inSize;
    m_stream.next_out = reinterpret_cast<char*>(out.data());
    m_stream.avail_out = outSize;
    const int rc = ::BZ2_bzDecompress(&m_stream);
    step.consumed = inSize - m_stream.avail_in;
    step.produced = outSize - m_stream.avail_out;
    // BZ_OK leaves the state at More, and inputEnds is not used, so a stream cut short keeps
    // returning More with nothing consumed or produced.
    if (rc == BZ_STREAM_END)
        step.state = DecodeState::End;
    else if (rc == BZ_MEM_ERROR)
        step.state = DecodeState::TooMuchMemory;
    else if (rc != BZ_OK)
        step.state = DecodeState::Corrupt;
    return step;
}

} // namespace zr::recover
