// One entry found by the Advanced scan: a fixed-size record, zero-filled before it is filled in.
#pragma once

#include "scan/FoundEntry.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zr {

struct RecoveredEntry {
    char16_t szDateTime[60];
    std::uint32_t nCompressedSize;
    std::uint32_t nUncompressedSize;
    char16_t szFileName[1024]; // slashes replaced by backslashes; cut to 1023 units
    std::int64_t nDataOffset;  // just past the name and the extra area

    std::int64_t nHeaderOffset; // of the local header's signature: what a recovery run starts from
};

// The name units a record holds, without its terminator.
constexpr std::size_t kRecordNameUnits = sizeof(RecoveredEntry::szFileName) / sizeof(char16_t) - 1;

// Fills record, zeroed first, with found and its date text (cut to what the record holds).
void FillRecoveredEntry(const FoundEntry& found, std::u16string_view dateText, RecoveredEntry& record);

} // namespace zr
