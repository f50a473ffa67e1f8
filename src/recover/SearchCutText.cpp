/*
 * Turns the summary's notSearched and searchCutShort counts into a clause, and Sentence adds the
 * command-line option for searching longer. Each of the two functions returns an empty string when
 * both counts are zero.
 */
#include "recover/SearchCutText.h"

namespace zr::recover {

namespace {

std::string Entries(int count) {
    return std::to_string(count) + (count == 1 ? " damaged entry was" : " damaged entries were");
}

} // namespace

std::string SearchCutText::Counts(const RecoverySummary& summary) {
    std::string text;
    if (summary.notSearched > 0)
        text = Entries(summary.notSearched) + " not searched";
    if (summary.searchCutShort > 0) {
        const int cut = summary.searchCutShort;
        // For example, with 3 not searched and 2 cut short, this gives "3 damaged entries were not
        // searched and the search of 2 was cut short"; with only 1 cut short, it gives "the search
        // of 1 damaged entry was cut short".
        text += text.empty()
                    ? "the search of " + std::to_string(cut) + (cut == 1 ? " damaged entry" : " damaged entries")
                    : " and the search of " + std::to_string(cut);
        text += " was cut short";
    }
    return text.empty() ? text : text + ", as the run's searches for corrections had spent their time";
}

std::string SearchCutText::Sentence(const RecoverySummary& summary) {
    const std::string counts = Counts(summary);
    if (counts.empty())
        return counts;
    return counts + "; to search longer, run again with --search-time SECONDS (or --search-time unlimited).";
}

} // namespace zr::recover
