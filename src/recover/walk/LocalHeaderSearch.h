// Every local header signature in the archive's raw bytes, found front to back in 1 MiB pieces: the archive's
// shared blocks when given, else pieces read into a buffer of its own. Stretches that cannot be read (bad sectors)
// are passed over, so that the headers after them are still found.
#pragma once

#include "format/ByteSource.h"
#include "recover/io/BlockCache.h"
#include "recover/io/ByteBuffer.h"
#include "recover/io/ProgressMeter.h"
#include "recover/walk/CandidateSource.h"

#include <array>

namespace zr::recover {

class LocalHeaderSearch : public CandidateSource {
public:
    // cache: the shared blocks of source; may be null.
    LocalHeaderSearch(ByteSource& source, ProgressMeter& meter, BlockCache* cache = nullptr);
    // Only the signatures that begin in [from, to).
    LocalHeaderSearch(ByteSource& source, ProgressMeter& meter, std::int64_t from, std::int64_t to,
                      BlockCache* cache = nullptr);

    std::optional<std::int64_t> Next() override;
    bool Named() const override { return false; }
    std::vector<std::pair<std::int64_t, std::int64_t>> Unreadable() const override { return m_unreadable; }

private:
    // Takes the piece from m_next on, with the seam between it and the last one; false at the end or when stopped.
    bool Refill();
    // Reads want bytes of the piece into the buffer; returns how many it holds (fewer at the end of the file).
    std::size_t ReadPiece(std::size_t want);
    // Reads limit bytes of the piece in small blocks, taking a block that fails as zeros; returns the bytes
    // delivered.
    std::size_t ReadAroundErrors(std::size_t limit);
    // Looks for a signature in [m_index, m_limit) of bytes (of which signatures may read 3 bytes beyond m_limit).
    std::optional<std::int64_t> Find(const std::uint8_t* bytes, std::int64_t base);

    ByteSource& m_source;
    ProgressMeter& m_meter;
    BlockCache* m_cache;
    std::int64_t m_next;    // where the next piece begins
    std::int64_t m_end = 0; // no signature ends past it
    ByteBuffer m_buffer;
    BlockCache::Ref m_block; // holds the piece when it is a shared block
    const std::uint8_t* m_piece = nullptr;
    std::int64_t m_base = 0; // offset of m_piece[0]
    std::size_t m_size = 0;
    // The last 3 bytes of the previous piece and the first 3 of this one: the signatures that cross between.
    std::array<std::uint8_t, 6> m_seam{};
    std::size_t m_seamSize = 0;
    std::size_t m_seamLimit = 0; // positions of the seam searched: those in the previous piece
    bool m_inSeam = false;
    std::size_t m_limit = 0; // positions below it are searched, in the seam or the piece
    std::size_t m_index = 0;
    std::vector<std::pair<std::int64_t, std::int64_t>> m_unreadable; // merged, in order
};

} // namespace zr::recover
