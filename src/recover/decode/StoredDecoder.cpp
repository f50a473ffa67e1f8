// Copying stored data.
#include "recover/decode/StoredDecoder.h"

#include <algorithm>
#include <cstring>

namespace zr::recover {

DecodeStep StoredDecoder::Step(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, bool) {
    DecodeStep step;
    // The copy is bounded by the bytes remaining, the input and the output space. For example,
    // with 10 remaining, 50 in and 4 out, it copies 4.
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(m_remaining, std::min(in.size(), out.size())));
    if (n > 0)
        std::memcpy(out.data(), in.data(), n);
    m_remaining -= n;
    step.consumed = step.produced = n;
    // A zero length ends on the first call with nothing consumed.
    step.state = m_remaining == 0 ? DecodeState::End : DecodeState::More;
    return step;
}

} // namespace zr::recover
