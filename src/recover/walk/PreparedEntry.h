// What a pool thread made of one entry ahead of the walk: the measurement, and what the mode keeps of the entry
// until it is written in archive order.
#pragma once

#include "recover/entry/EntryHeader.h"
#include "recover/entry/EntryOutcome.h"
#include "recover/io/HeldBytes.h"
#include "recover/io/OutputFile.h"

#include <memory>
#include <optional>

namespace zr::recover {

struct PreparedEntry {
    EntryOutcome outcome;
    std::unique_ptr<HeldBytes> compressed; // the repaired archive's copy of the data, when it could be kept
    std::unique_ptr<OutputFile> file;      // a recovered file, decoded but not yet named
    std::optional<EntryHeader> mended;     // the header as the data verified it, when a field read otherwise
};

} // namespace zr::recover
