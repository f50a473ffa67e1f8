// What the report and the command line say when the run's allowance for searches left damaged entries unsearched
// or ended their searches early, and how to search longer.
#pragma once

#include "recover/RecoverySummary.h"

#include <string>

namespace zr::recover {

class SearchCutText {
public:
    // "3 damaged entries were not searched and 2 were cut short, as the run's searches spent their time"; empty
    // when there were none.
    static std::string Counts(const RecoverySummary& summary);
    // Counts and how to search longer with the command line's option, as one sentence; empty when there were none.
    static std::string Sentence(const RecoverySummary& summary);
};

} // namespace zr::recover
