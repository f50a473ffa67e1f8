// One cause of damage the run found evidence of: its key for scripts, a line and a sentence for people, and the
// figures that show it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zr::recover {

struct DamageFinding {
    std::string kind;     // "truncated", "text-mode-transfer", ...: stable, for scripts
    std::string headline; // one short line ("The archive ends early.")
    std::string text;     // what happened, what tells it apart, what the user can do
    std::vector<std::pair<std::string, std::int64_t>> evidence; // named figures: offsets, counts, sizes
};

} // namespace zr::recover
