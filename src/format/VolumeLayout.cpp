// The readable stretches of a set's stream and the parts a stretch loses bytes in.
#include "format/VolumeLayout.h"

#include <algorithm>

namespace zr {

// Read breaks out of the switch, so it and any value outside the enum get the general text.
const char* PartProblem(PartState state) {
    switch (state) {
    case PartState::Read:
        break;
    case PartState::Missing:
        return "is missing";
    case PartState::NotAFile:
        return "is not a regular file";
    case PartState::Link:
        return "is a link, not followed";
    case PartState::SameFile:
        return "is another name of a part read before";
    case PartState::CutShort:
        return "is cut short";
    }
    return "cannot be read";
}

// Joins the readable head of each part into stretches. Parts with nothing present add no stretch.
std::vector<std::pair<std::int64_t, std::int64_t>> VolumeLayout::Readable() const {
    std::vector<std::pair<std::int64_t, std::int64_t>> stretches;
    for (const VolumePart& part : parts) {
        if (part.present == 0)
            continue;
        const std::int64_t to = part.start + part.present;
        // A stretch grows only when the previous one ends exactly where this part starts. Parts
        // [0,100) whole and [100,200) with 50 present give [0,150); had the first only 60 present,
        // the result is [0,60) and [100,150).
        if (!stretches.empty() && stretches.back().second == part.start)
            stretches.back().second = to;
        else
            stretches.emplace_back(part.start, to);
    }
    return stretches;
}

std::vector<std::size_t> VolumeLayout::PartsLostIn(std::int64_t from, std::int64_t to) const {
    std::vector<std::size_t> touched;
    // Parts lie in order: the search starts at the first that ends after from.
    const auto first =
        std::partition_point(parts.begin(), parts.end(), [from](const VolumePart& part) { return part.End() <= from; });
    for (auto i = static_cast<std::size_t>(first - parts.begin()); i < parts.size() && parts[i].start < to; ++i) {
        const VolumePart& part = parts[i];
        // The lost tail of a part is [start + present, End()); a missing part with 0 present loses
        // all of it.
        const std::int64_t lostFrom = part.start + part.present;
        // A part with start 100, length 100 and present 30 loses [130,200). It is listed for
        // [120,140), but not for [100,130), since to must pass 130.
        if (part.present < part.length && from < part.End() && to > lostFrom)
            touched.push_back(i);
    }
    return touched;
}

} // namespace zr
