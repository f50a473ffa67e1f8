// Zero runs read in pieces, each judged by where it starts and ends.
#include "recover/report/ZeroedBlocks.h"

#include <algorithm>
#include <vector>

namespace zr::recover {

namespace {

constexpr std::size_t kPiece = 64 * 1024;
// Zeros of the data itself next to a zeroed block: a stretch may start or end this many bytes off a boundary.
constexpr std::int64_t kSlack = 16;

} // namespace

void ZeroedBlocks::RunEnded(std::int64_t first, std::int64_t end) {
    const std::int64_t start = (first + kBlock - 1) / kBlock * kBlock;
    const std::int64_t stop = end / kBlock * kBlock;
    if (stop - start < kBlock || start - first >= kSlack || end - stop >= kSlack)
        return;
    m_blocks += static_cast<int>((stop - start) / kBlock);
    if (m_firstAt < 0)
        m_firstAt = start;
    if (start % kLargeBlock != 0 || stop % kLargeBlock != 0)
        m_allLarge = false;
}

void ZeroedBlocks::Scan(ByteSource& source, std::int64_t first, std::int64_t end) {
    end = std::min(end, source.Size());
    std::vector<std::uint8_t> piece(kPiece);
    std::int64_t runStart = -1;
    for (std::int64_t at = first; at < end;) {
        std::size_t got = 0;
        try {
            got = source.ReadAt(at, piece.data(), static_cast<std::size_t>(std::min<std::int64_t>(kPiece, end - at)));
        } catch (const SourceReadError&) {
            return;
        }
        if (got == 0)
            return;
        for (std::size_t i = 0; i < got; ++i) {
            const std::int64_t offset = at + static_cast<std::int64_t>(i);
            if (piece[i] == 0 && runStart < 0)
                runStart = offset;
            else if (piece[i] != 0 && runStart >= 0) {
                RunEnded(runStart, offset);
                runStart = -1;
            }
        }
        at += static_cast<std::int64_t>(got);
    }
    if (runStart >= 0 && end < source.Size())
        RunEnded(runStart, end);
}

} // namespace zr::recover
