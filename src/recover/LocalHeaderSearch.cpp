// memchr-driven search for 0x50 0x4B 0x03 0x04; pieces overlap by 3 bytes so no signature is split unseen.
#include "LocalHeaderSearch.h"

#include "LocalFileHeader.h"

#include <algorithm>
#include <cstring>

namespace zr::recover {

namespace {

// Each piece is at most 1 MiB, and smaller when the source is.
constexpr std::size_t kPiece = 1 << 20;
constexpr std::size_t kBlock = 512; // a disk sector

} // namespace

LocalHeaderSearch::LocalHeaderSearch(InputSource& source, ProgressMeter& meter)
    : LocalHeaderSearch(source, meter, 0, source.Size()) {}

// A signature is 4 bytes, so 3 more are read past to: one starting at to−1 is read whole, and one
// at to cannot fit.
LocalHeaderSearch::LocalHeaderSearch(InputSource& source, ProgressMeter& meter, std::int64_t from, std::int64_t to)
    : m_source(source), m_meter(meter), m_buffer(BufferFor(source, kPiece)), m_base(from),
      m_end(std::min(to + 3, source.Size())) {}

bool LocalHeaderSearch::Refill() {
    if (m_last || !m_meter.Running())
        return false;
    // m_limit is the piece's length less 3, so the next piece starts 3 bytes before the last one's
    // end: with 1 MiB pieces from 0, the second starts at 1,048,573.
    m_base += static_cast<std::int64_t>(m_limit);
    const auto want = static_cast<std::size_t>(
        std::clamp<std::int64_t>(m_end - m_base, 0, static_cast<std::int64_t>(m_buffer.size())));
    std::size_t got = 0;
    try {
        got = m_source.ReadAt(m_base, m_buffer.data(), want);
    } catch (const InputReadError&) {
        got = ReadAroundErrors(want);
    }
    // A piece shorter than the buffer reached m_end or the file's end, so no piece follows it.
    m_last = got < m_buffer.size();
    // Only positions whose 4 bytes all lie in the buffer are searched; a piece of fewer than 4
    // bytes leaves nothing.
    m_limit = got >= 4 ? got - 3 : 0;
    m_index = 0;
    return true;
}

std::size_t LocalHeaderSearch::ReadAroundErrors(std::size_t limit) {
    std::size_t done = 0;
    while (done < limit) {
        const std::size_t want = std::min(kBlock, limit - done);
        std::size_t got = want;
        try {
            got = m_source.ReadAt(m_base + static_cast<std::int64_t>(done), m_buffer.data() + done, want);
        } catch (const InputReadError&) {
            // Zeros hold no 'P', so an unreadable block never yields a signature.
            std::memset(m_buffer.data() + done, 0, want);
            const std::int64_t first = m_base + static_cast<std::int64_t>(done);
            const std::int64_t last = first + static_cast<std::int64_t>(want) - 1;
            // Pieces overlap, so a block may fail twice; neighbouring blocks make one stretch.
            if (!m_unreadable.empty() && first <= m_unreadable.back().second + 1)
                m_unreadable.back().second = std::max(m_unreadable.back().second, last);
            else
                m_unreadable.emplace_back(first, last);
        }
        // A failed block counts as delivered, so the search goes on past it.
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
        // memchr finds the signature's first byte; IsLocalHeaderSignature then checks all four,
        // which lie in the buffer because i is below m_limit.
        const auto* hit =
            static_cast<const std::uint8_t*>(std::memchr(m_buffer.data() + m_index, 'P', m_limit - m_index));
        if (hit == nullptr) {
            m_index = m_limit;
            continue;
        }
        const auto i = static_cast<std::size_t>(hit - m_buffer.data());
        // The next call resumes after this byte, so this offset is not returned again.
        m_index = i + 1;
        if (IsLocalHeaderSignature(hit))
            return m_base + static_cast<std::int64_t>(i);
    }
}

} // namespace zr::recover
