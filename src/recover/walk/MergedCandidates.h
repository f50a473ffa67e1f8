// The offsets a search finds, with the places the central directory names merged in: a header whose signature
// was damaged is not found by its signature, but the directory still says where it is.
#pragma once

#include "recover/walk/CandidateSource.h"

#include <vector>

namespace zr::recover {

class MergedCandidates : public CandidateSource {
public:
    // stated: increasing offsets. found: searched as the merge needs its offsets.
    MergedCandidates(CandidateSource& found, std::vector<std::int64_t> stated)
        : m_found(found), m_stated(std::move(stated)) {}

    std::optional<std::int64_t> Next() override;
    bool Named() const override { return m_found.Named(); }
    std::vector<std::pair<std::int64_t, std::int64_t>> Unreadable() const override { return m_found.Unreadable(); }

private:
    CandidateSource& m_found;
    std::vector<std::int64_t> m_stated;
    std::size_t m_index = 0;
    std::optional<std::int64_t> m_next; // the search's next offset, found but not yet given
    bool m_foundAll = false;
};

} // namespace zr::recover
