// What a run saw of the damage to one archive, as figures: gathered while the entries are reported, read by the
// diagnosis. Offsets are archive offsets; -1 where nothing was seen.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace zr::recover {

// What follows the last entry when the archive has no end record.
enum class ArchiveTail {
    None,           // nothing: the archive ends right after its last entry
    CentralHeaders, // central directory headers, cut off before the end record
    Zeros,          // only zero bytes
    Other,          // bytes that are neither
};

struct DamageEvidence {
    std::int64_t archiveSize = 0;
    int entries = 0;

    // The end: an entry cut off by the end of the file, or an archive without an end record.
    int cutOffEntry = 0; // the number of the entry the file ends inside, 0: none
    std::int64_t cutOffAt = -1;
    bool endFound = true;
    std::int64_t lastEntryEnd = 0; // where the last entry's record ends
    ArchiveTail tail = ArchiveTail::None;

    // Corrections that tell a cause.
    int textModeEntries = 0; // entries whose data or header a text-mode transfer undone restored
    std::int64_t textModeCrs = 0;
    std::int64_t firstTextModeAt = -1;
    int bitFlips = 0; // bits flipped back in data or headers, and CRC-32 copies one bit off
    std::int64_t firstBitFlipAt = -1;

    // Zeros on block boundaries inside entries that failed their check.
    int zeroedBlocks = 0;
    int zeroedBlockSize = 0; // 4096 when every stretch lies on 4 KiB boundaries, else 512
    std::int64_t zeroedBytes = 0;
    std::int64_t firstZeroedAt = -1;

    std::vector<std::pair<std::int64_t, std::int64_t>> unreadable; // [first, last]

    // Bytes before the first entry that no entry accounts for.
    std::int64_t firstEntryAt = -1;
    bool leadIsJunk = false;

    // End records between entries: a second archive after the first.
    int innerEnds = 0;
    std::int64_t firstInnerEndAt = -1;

    // The central directory against the local headers.
    std::uint64_t centralStated = 0; // entries the end record states
    std::uint64_t centralRead = 0;   // central headers read
    int centralMismatches = 0;       // entries whose header lies elsewhere than it says, alone
    std::int64_t firstCentralMismatchAt = -1;
    int shiftSteps = 0;               // places after which every header lies a fixed distance from where it says
    std::int64_t firstShiftAt = -1;   // the first header so moved
    std::int64_t firstShiftBytes = 0; // > 0 bytes inserted before it, < 0 removed
    int damagedEntries = 0;           // failed their check (damaged, or not verified as cut off or corrupt)

    // Parts of a split set that are not there, by number; empty for a single file.
    std::vector<int> missingParts;
};

} // namespace zr::recover
