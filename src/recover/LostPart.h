// One part of a split archive that could not be read whole, with the entries lost with it, and its words.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zr::recover {

struct LostPart {
    std::size_t place = 0; // 0 for the first part
    std::string name;
    std::string problem;     // "is missing", "is cut short", "is not a regular file", ...
    bool lengthKnown = true; // false: where the parts after it begin is a guess
    int entriesLost = -1;    // entries whose header lay in it; -1 when no central directory tells
    int entriesDamaged = 0;  // entries found whose data runs into it
};

// "set.z02 is missing: 3 entries lost, 1 damaged".
std::string LostPartText(const LostPart& part);
// The names of the parts read, in order, runs of three or more between lost parts as "first … last":
// "set.z01 … set.z04, set.zip".
std::string PartsReadText(const std::vector<std::string>& read, const std::vector<LostPart>& lost);
// What the report says of a file that looks like one part of a split archive whose other parts were not found.
std::string LonePartText(const std::string& lookedFor);

} // namespace zr::recover
