// Where each part of a split archive lies in the one stream its parts make, and which stretches of it cannot be
// read: parts missing or unusable, and the lost tails of parts cut short.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zr {

enum class PartState { Read, Missing, NotAFile, Link, SameFile, CutShort };

// What keeps a part from being read whole, to follow its name: "is missing", "is cut short", ...
const char* PartProblem(PartState state);

struct VolumePart {
    std::string name;
    PartState state = PartState::Read;
    std::int64_t start = 0;   // in the stream
    std::int64_t length = 0;  // what it takes in the stream; a guess of 1 byte when unknown
    std::int64_t present = 0; // the bytes from start on that can be read
    bool lengthKnown = true;

    bool Whole() const { return state == PartState::Read; }
    std::int64_t End() const { return start + length; }
};

struct VolumeLayout {
    std::vector<VolumePart> parts;
    bool lastKnown = true; // false: parts after the last listed may be missing

    // Where part disk (0-based, as the archive's records number them) begins; none for a part not listed.
    std::optional<std::int64_t> PartStart(std::uint32_t disk) const {
        if (disk >= parts.size())
            return std::nullopt;
        return parts[disk].start;
    }
    // The stretches [from, to) that can be read, in order.
    std::vector<std::pair<std::int64_t, std::int64_t>> Readable() const;
    // The parts whose stretch [from, to) touches one that cannot be read.
    std::vector<std::size_t> PartsLostIn(std::int64_t from, std::int64_t to) const;
};

} // namespace zr
