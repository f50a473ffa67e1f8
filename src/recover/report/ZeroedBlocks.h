// Finds stretches of zeros that fill whole 512-byte blocks of the archive, as a failing disk or an interrupted
// write leaves where data was. Zeros that only happen to be there rarely start and end on a block boundary.
#pragma once

#include "format/ByteSource.h"

#include <cstdint>

namespace zr::recover {

class ZeroedBlocks {
public:
    static constexpr std::int64_t kBlock = 512;
    static constexpr std::int64_t kLargeBlock = 4096;

    // Looks at [first, end) of source; a stretch reaching the archive's end is not counted (that is how an
    // archive cut short while it was written looks). Bytes that cannot be read end the look there.
    void Scan(ByteSource& source, std::int64_t first, std::int64_t end);

    int Blocks() const { return m_blocks; } // 512-byte blocks zeroed
    std::int64_t Bytes() const { return m_blocks * kBlock; }
    std::int64_t FirstAt() const { return m_firstAt; }
    // Every stretch found lies on 4 KiB boundaries.
    bool AllLarge() const { return m_blocks > 0 && m_allLarge; }

private:
    // A run of zeros [first, end) ended: counted when its ends lie on block boundaries (give or take a few zeros
    // of the data either side).
    void RunEnded(std::int64_t first, std::int64_t end);

    int m_blocks = 0;
    std::int64_t m_firstAt = -1;
    bool m_allLarge = true;
};

} // namespace zr::recover
