// Decrypting ahead of the decoder, in step with what it consumes.
#include "recover/crypt/DecryptingDecoder.h"

#include <algorithm>
#include <cstring>

namespace zr::recover {

namespace {

constexpr std::size_t kPlainBuffer = 64 * 1024;

} // namespace

DecryptingDecoder::DecryptingDecoder(Decryptor& decryptor, std::unique_ptr<Decoder> inner)
    : m_decryptor(decryptor), m_inner(std::move(inner)) {
    m_plain.reserve(kPlainBuffer);
}

DecodeStep DecryptingDecoder::Step(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, bool inputEnds) {
    if (m_start > 0 && (m_start == m_plain.size() || m_plain.size() == kPlainBuffer)) {
        m_plain.erase(m_plain.begin(), m_plain.begin() + static_cast<std::ptrdiff_t>(m_start));
        m_start = 0;
    }
    // The caller's input begins with the bytes already decrypted here; decrypt what follows them.
    const std::size_t held = m_plain.size() - m_start;
    if (in.size() > held && m_plain.size() < kPlainBuffer) {
        const std::size_t add = std::min(in.size() - held, kPlainBuffer - m_plain.size());
        const std::size_t at = m_plain.size();
        m_plain.resize(at + add);
        std::memcpy(m_plain.data() + at, in.data() + held, add);
        m_decryptor.Decrypt({m_plain.data() + at, add});
    }
    const std::size_t ready = std::min(in.size(), m_plain.size() - m_start);
    const DecodeStep step = m_inner->Step({m_plain.data() + m_start, ready}, out, inputEnds && ready == in.size());
    m_start += step.consumed;
    return step;
}

} // namespace zr::recover
