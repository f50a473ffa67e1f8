// Every local header signature in the archive's raw bytes, found front to back in 1 MiB pieces. Stretches that
// cannot be read (bad sectors) are passed over, so that the headers after them are still found.
#pragma once

#include "ByteBuffer.h"
#include "CandidateSource.h"
#include "InputSource.h"
#include "ProgressMeter.h"

namespace zr::recover {

class LocalHeaderSearch : public CandidateSource {
public:
    LocalHeaderSearch(InputSource& source, ProgressMeter& meter);
    // Only the signatures that begin in [from, to).
    LocalHeaderSearch(InputSource& source, ProgressMeter& meter, std::int64_t from, std::int64_t to);

    std::optional<std::int64_t> Next() override;
    bool Named() const override { return false; }
    std::vector<std::pair<std::int64_t, std::int64_t>> Unreadable() const override { return m_unreadable; }

private:
    bool Refill();
    // Reads limit bytes of the piece in small blocks, taking a block that fails as zeros; returns the bytes
    // delivered.
    std::size_t ReadAroundErrors(std::size_t limit);

    InputSource& m_source;
    ProgressMeter& m_meter;
    ByteBuffer m_buffer;
    std::int64_t m_base = 0; // offset of m_buffer[0]
    std::int64_t m_end = 0;  // the search stops before a signature that would end past it
    std::size_t m_limit = 0; // positions below it are searched in this piece
    std::size_t m_index = 0;
    bool m_last = false;
    std::vector<std::pair<std::int64_t, std::int64_t>> m_unreadable; // merged, in order
};

} // namespace zr::recover
