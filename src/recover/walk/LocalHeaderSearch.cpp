// memchr-driven search for 0x50 0x4B 0x03 0x04; a signature that crosses from one piece into the next is looked for
// in a seam of 6 bytes, so no piece is read twice and none is copied.
#include "recover/walk/LocalHeaderSearch.h"

#include "format/SignatureSearch.h"

#include <algorithm>
#include <cstring>

namespace zr::recover {

namespace {

constexpr std::size_t kPiece = BlockCache::kBlockSize;
constexpr std::size_t kSector = 512;
constexpr std::size_t kTail = 3; // bytes of a signature that may lie in the next piece

} // namespace

LocalHeaderSearch::LocalHeaderSearch(ByteSource& source, ProgressMeter& meter, BlockCache* cache)
    : LocalHeaderSearch(source, meter, 0, source.Size(), cache) {}

LocalHeaderSearch::LocalHeaderSearch(ByteSource& source, ProgressMeter& meter, std::int64_t from, std::int64_t to,
                                     BlockCache* cache)
    : m_source(source), m_meter(meter), m_cache(cache), m_next(from), m_end(std::min(to + 3, source.Size())),
      m_buffer(BufferFor(source, kPiece)) {}

bool LocalHeaderSearch::Refill() {
    if (m_next >= m_end || !m_meter.Running())
        return false;
    const std::size_t tail = std::min(kTail, m_size);
    std::copy_n(m_piece + m_size - tail, tail, m_seam.begin());
    // A piece ends where a shared block ends, so that the next one is a whole block.
    constexpr auto kPieceSize = static_cast<std::int64_t>(kPiece);
    const std::int64_t pieceEnd = m_cache != nullptr ? (m_next / kPieceSize + 1) * kPieceSize : m_next + kPieceSize;
    const auto want = static_cast<std::size_t>(std::min(pieceEnd, m_end) - m_next);
    m_block = m_cache != nullptr ? m_cache->Get(m_next) : nullptr;
    if (m_block) {
        const auto within = static_cast<std::size_t>(m_next - m_block->start);
        m_piece = m_block->bytes.data() + within;
        m_size = std::min<std::size_t>(m_block->bytes.size() - std::min(within, m_block->bytes.size()), want);
    } else {
        m_piece = m_buffer.data();
        m_size = ReadPiece(want);
    }
    m_base = m_next;
    // A short piece is the last: the file ended sooner than it said.
    m_next = m_size < want ? m_end : m_next + static_cast<std::int64_t>(m_size);
    if (m_size == 0)
        return false;
    const std::size_t head = std::min(kTail, m_size);
    std::copy_n(m_piece, head, m_seam.begin() + static_cast<std::ptrdiff_t>(tail));
    m_seamSize = tail + head;
    m_seamLimit = tail;
    m_inSeam = true;
    m_index = 0;
    m_limit = tail;
    return true;
}

std::size_t LocalHeaderSearch::ReadPiece(std::size_t want) {
    try {
        return m_source.ReadAt(m_next, m_buffer.data(), want);
    } catch (const SourceReadError&) {
        return ReadAroundErrors(want);
    }
}

std::size_t LocalHeaderSearch::ReadAroundErrors(std::size_t limit) {
    std::size_t done = 0;
    while (done < limit) {
        const std::size_t want = std::min(kSector, limit - done);
        std::size_t got = want;
        try {
            got = m_source.ReadAt(m_next + static_cast<std::int64_t>(done), m_buffer.data() + done, want);
        } catch (const SourceReadError&) {
            std::memset(m_buffer.data() + done, 0, want);
            const std::int64_t first = m_next + static_cast<std::int64_t>(done);
            const std::int64_t last = first + static_cast<std::int64_t>(want) - 1;
            // Neighbouring blocks make one stretch.
            if (!m_unreadable.empty() && first <= m_unreadable.back().second + 1)
                m_unreadable.back().second = std::max(m_unreadable.back().second, last);
            else
                m_unreadable.emplace_back(first, last);
        }
        done += got;
        if (got < want)
            break;
    }
    return done;
}

std::optional<std::int64_t> LocalHeaderSearch::Find(const std::uint8_t* bytes, std::int64_t base) {
    const std::size_t size = m_inSeam ? m_seamSize : m_size;
    const std::uint8_t* hit = FindLocalHeaderSignature(bytes + m_index, bytes + std::min(m_limit + kTail, size));
    if (hit == nullptr) {
        m_index = m_limit;
        return std::nullopt;
    }
    const auto i = static_cast<std::size_t>(hit - bytes);
    m_index = i + 1;
    return base + static_cast<std::int64_t>(i);
}

std::optional<std::int64_t> LocalHeaderSearch::Next() {
    while (true) {
        if (m_index < m_limit) {
            const std::optional<std::int64_t> found =
                m_inSeam ? Find(m_seam.data(), m_base - static_cast<std::int64_t>(m_seamLimit)) : Find(m_piece, m_base);
            if (found)
                return found;
        } else if (m_inSeam) {
            // Signatures that begin before m_limit lie whole in the piece.
            m_inSeam = false;
            m_index = 0;
            m_limit = m_size >= kTail ? m_size - kTail : 0;
        } else if (!Refill()) {
            return std::nullopt;
        }
    }
}

} // namespace zr::recover
