// What was decoded after the damaged regions of an entry's deflate or bzip2 stream, for the report: where each stretch
// lies in the saved file and which of its bytes are unknown.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zr::recover {

struct SalvagedPart {
    std::uint64_t first = 0; // its bytes in the saved file, [first, last]
    std::uint64_t last = 0;
    std::int64_t blockAt = 0; // the archive offset of the byte where its first block begins
    std::vector<std::pair<std::uint64_t, std::uint64_t>> unknown; // [first, last] ranges of the saved file
    std::uint64_t wholeBlocks = 0; // bytes from first decoded in blocks that ended well; a failing one may be astray
};

struct SalvagedData {
    std::vector<SalvagedPart> parts; // in file order; a stretch of unknown length is lost before each
    std::string searchNote;          // set when a search ended at its bound

    std::uint64_t Bytes() const {
        std::uint64_t total = 0;
        for (const SalvagedPart& part : parts)
            total += part.last - part.first + 1;
        return total;
    }
};

} // namespace zr::recover
