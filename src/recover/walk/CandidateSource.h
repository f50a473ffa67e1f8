// The offsets where entries may begin, in increasing order: found in the raw bytes, or named by a scan.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace zr::recover {

class CandidateSource {
public:
    virtual ~CandidateSource() = default;
    // The next offset, or none at the end (or when the run is stopped). Raises SourceReadError.
    virtual std::optional<std::int64_t> Next() = 0;
    // Whether the offsets were named by the caller, so that each one is reported even when no entry is there.
    virtual bool Named() const = 0;
    // The stretches [first, last] of the archive that could not be read while looking for offsets, in order.
    virtual std::vector<std::pair<std::int64_t, std::int64_t>> Unreadable() const { return {}; }
};

} // namespace zr::recover
