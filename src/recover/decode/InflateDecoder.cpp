// Raw inflate in pieces.
#include "recover/decode/InflateDecoder.h"

#include <algorithm>
#include <climits>
#include <isa-l/igzip_lib.h>

namespace zr::recover {

// Not zero-filled (45 KiB for each of many small entries): the library's init sets every field it reads.
InflateDecoder::InflateDecoder() : m_state(new inflate_state) {
    ::isal_inflate_init(m_state.get());
    m_state->crc_flag = ISAL_DEFLATE;
}

InflateDecoder::~InflateDecoder() = default;

DecodeStep InflateDecoder::Step(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, bool) {
    DecodeStep step;
    inflate_state& s = *m_state;
    const auto inSize = static_cast<std::uint32_t>(std::min<std::size_t>(in.size(), UINT32_MAX));
    const auto outSize = static_cast<std::uint32_t>(std::min<std::size_t>(out.size(), UINT32_MAX));
    s.next_in = const_cast<std::uint8_t*>(in.data()); // inflate does not write through next_in
    s.avail_in = inSize;
    s.next_out = out.data();
    s.avail_out = outSize;
    const int rc = ::isal_inflate(&s);
    step.consumed = inSize - s.avail_in;
    step.produced = outSize - s.avail_out;
    if (rc < 0) {
        step.state = DecodeState::Corrupt;
    } else if (s.block_state == ISAL_BLOCK_FINISH) {
        step.state = DecodeState::End;
        // Inflate reads ahead into its bit buffer: the whole bytes left there follow the stream, and may have been
        // given in an earlier step.
        const auto ahead = static_cast<std::size_t>(std::max(s.read_in_length, 0) / 8);
        const std::size_t here = std::min(ahead, step.consumed);
        step.consumed -= here;
        step.unread = ahead - here;
    }
    return step;
}

} // namespace zr::recover
