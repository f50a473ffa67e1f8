// memchr-driven search for 0x50 0x4B 0x03 0x04; pieces overlap by 3 bytes so no signature is split unseen.
#include "recover/LocalHeaderSearch.h"

#include "format/SignatureSearch.h"

#include <algorithm>
#include <cstring>

namespace zr::recover {

namespace {

constexpr std::size_t kPiece = 1 << 20;
constexpr std::size_t kBlock = 512; // a disk sector

} // namespace

LocalHeaderSearch::LocalHeaderSearch(ByteSource& source, ProgressMeter& meter)
    : m_source(source), m_meter(meter), m_buffer(BufferFor(source, kPiece)) {}

bool LocalHeaderSearch::Refill() {
    if (m_last || !m_meter.Running())
        return false;
    m_base += static_cast<std::int64_t>(m_limit);
    std::size_t got = 0;
    try {
        got = m_source.ReadAt(m_base, m_buffer.data(), m_buffer.size());
    } catch (const SourceReadError&) {
        got = ReadAroundErrors();
    }
    m_last = got < m_buffer.size();
    m_limit = got >= 4 ? got - 3 : 0;
    m_index = 0;
    return true;
}

std::size_t LocalHeaderSearch::ReadAroundErrors() {
    std::size_t done = 0;
    while (done < m_buffer.size()) {
        const std::size_t want = std::min(kBlock, m_buffer.size() - done);
        std::size_t got = want;
        try {
            got = m_source.ReadAt(m_base + static_cast<std::int64_t>(done), m_buffer.data() + done, want);
        } catch (const SourceReadError&) {
            std::memset(m_buffer.data() + done, 0, want);
        }
        done += got;
        if (got < want)
            break;
    }
    return done;
}

std::optional<std::int64_t> LocalHeaderSearch::Next() {
    while (true) {
        if (m_index >= m_limit) {
            if (!Refill())
                return std::nullopt;
            continue;
        }
        // Signatures that begin before m_limit lie whole in the piece.
        const std::uint8_t* hit = FindLocalHeaderSignature(m_buffer.data() + m_index, m_buffer.data() + m_limit + 3);
        if (hit == nullptr) {
            m_index = m_limit;
            continue;
        }
        const auto i = static_cast<std::size_t>(hit - m_buffer.data());
        m_index = i + 1;
        return m_base + static_cast<std::int64_t>(i);
    }
}

} // namespace zr::recover
