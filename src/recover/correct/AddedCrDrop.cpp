/*
 * Rebuilds an entry's data of its stated length by dropping each CR that directly precedes an LF
 * in the damaged span, and reports how many span bytes it used and how many CRs it dropped.
 */
#include "recover/correct/AddedCrDrop.h"

namespace zr::recover {

// The transfer only adds bytes, so a span shorter than length cannot hold the data. Example: span
// "a\r\nb" with length 3 gives "a\nb", spanUsed 4, dropped 1.
std::optional<AddedCrsDropped> AddedCrDrop::Undo(std::span<const std::uint8_t> span, std::uint64_t length) {
    if (length > span.size())
        return std::nullopt;
    AddedCrsDropped undone;
    undone.data.reserve(static_cast<std::size_t>(length));
    std::size_t at = 0;
    for (; at < span.size() && undone.data.size() < length; ++at) {
        if (span[at] == '\r' && at + 1 < span.size() && span[at + 1] == '\n')
            ++undone.dropped;
        else
            undone.data.push_back(span[at]);
    }
    // A span with no CR LF pair gives nothing new, so it counts as a failure.
    if (undone.data.size() < length || undone.dropped == 0)
        return std::nullopt;
    undone.spanUsed = at;
    return undone;
}

} // namespace zr::recover
