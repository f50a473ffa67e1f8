// Whether the run's allowance for searches kept an entry's search from running, or ended it early.
#pragma once

namespace zr::recover {

enum class SearchCut {
    None,
    NotSearched, // the allowance was spent before the entry's search could begin
    CutShort,    // the allowance ran out during the search
};

} // namespace zr::recover
