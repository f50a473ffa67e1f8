// What measuring one entry found: its status, where its data lies, its CRC and sizes, what was decoded.
#pragma once

#include "recover/entry/Correction.h"
#include "recover/entry/DataCorrection.h"
#include "recover/entry/EntryStatus.h"
#include "recover/entry/GoodRanges.h"
#include "recover/entry/SalvagedData.h"
#include "recover/entry/SearchBound.h"
#include "recover/entry/SearchCut.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace zr::recover {

struct EntryOutcome {
    EntryStatus status = EntryStatus::Damaged;
    EntryReason reason = EntryReason::None;
    bool stopped = false;     // the run was asked to stop inside this entry
    bool extentKnown = false; // dataStart and compressedSize hold the data's true place
    std::int64_t dataStart = 0;
    std::uint64_t compressedSize = 0;
    std::int64_t recordEnd = 0; // past the data and any descriptor; meaningful when extentKnown
    std::uint32_t crc = 0;      // of the decoded data, or as stated for entries that are not decoded
    std::uint64_t uncompressedSize = 0;
    bool expectationKnown = false; // expectedCrc and expectedSize hold what the archive states
    std::uint32_t expectedCrc = 0;
    std::uint64_t expectedSize = 0;
    std::uint64_t decodedBytes = 0; // handed to the sink
    bool byCodeOnly = false;        // verified by an AES authentication code alone: no CRC-32 is stated
    std::shared_ptr<const DataCorrection> correction; // the data as corrected, when it verified only so
    std::optional<SearchBound> searchBound;           // the bound a correction search ended at without one
    SearchCut searchCut = SearchCut::None;            // the run's allowance for searches kept this one short
    std::int64_t failedAt = -1;                       // where decoding ran into data it could not decode, when it did
    std::shared_ptr<const SalvagedData> salvaged;     // decoded after the damage, when saved so
    GoodRanges good;                                  // of damaged data saved: the bytes known to be right
    std::optional<Correction>
        crcCopy; // a stated CRC-32 one bit away from the data's: which copy, whether another agrees
    std::vector<Correction> headerNotes; // header fields read otherwise than stated, for the data verifies so
};

} // namespace zr::recover
