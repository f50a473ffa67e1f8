// The header offsets a scan reported, each once, in increasing order.
#pragma once

#include "recover/walk/CandidateSource.h"

#include <vector>

namespace zr::recover {

class OffsetCandidates : public CandidateSource {
public:
    explicit OffsetCandidates(std::vector<std::int64_t> offsets);

    std::optional<std::int64_t> Next() override;
    bool Named() const override { return true; }

private:
    std::vector<std::int64_t> m_offsets;
    std::size_t m_index = 0;
};

} // namespace zr::recover
