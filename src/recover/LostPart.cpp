// The words for a split archive's lost parts.
#include "recover/LostPart.h"

namespace zr::recover {

namespace {

std::string Entries(int count) {
    return std::to_string(count) + (count == 1 ? " entry" : " entries");
}

} // namespace

std::string LostPartText(const LostPart& part) {
    std::string text = part.name + " " + part.problem + ": ";
    // A count of -1 means no central directory gave the lost entries, so other wording is used.
    if (part.entriesLost >= 0)
        text += Entries(part.entriesLost) + " lost, " + std::to_string(part.entriesDamaged) + " damaged";
    else
        text += std::to_string(part.entriesDamaged) + " damaged; the entries lost with it are not known (the central "
                                                      "directory was not found)";
    if (!part.lengthKnown)
        text += "; its length is not known";
    return text;
}

std::string PartsReadText(const std::vector<std::string>& names, const std::vector<LostPart>& lost) {
    // The places of the parts read: those no lost part takes.
    std::vector<std::size_t> places;
    // Parts read take the places in order, skipping each lost part's: five names with a lost part
    // at place 2 get places 0, 1, 3, 4, 5; lost is walked in its given order.
    std::size_t next = 0;
    for (const LostPart& part : lost) {
        for (; next < part.place && places.size() < names.size(); ++next)
            places.push_back(next);
        next = part.place + 1;
    }
    // Parts read after the last lost part take the places that follow.
    while (places.size() < names.size())
        places.push_back(next++);
    std::string text;
    for (std::size_t i = 0; i < names.size();) {
        std::size_t j = i;
        // j extends the run while places stay consecutive: names a–e at places 0, 1, 3, 4, 5 give
        // "a, b, c … e".
        while (j + 1 < names.size() && places[j + 1] == places[j] + 1)
            ++j;
        text += (text.empty() ? "" : ", ") + names[i];
        // Runs of three or more names become "first … last"; two names are both listed, and one
        // stands alone.
        if (j - i >= 2)
            text += " \u2026 " + names[j];
        else if (j > i)
            text += ", " + names[j];
        i = j + 1;
    }
    return text;
}

std::string LonePartText(const std::string& lookedFor) {
    return "This file looks like one part of a split archive, but no other part was found beside it (looked for " +
           lookedFor + "): only this part was read.";
}

} // namespace zr::recover
