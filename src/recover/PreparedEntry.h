// What a pool thread made of one entry ahead of the walk: the measurement, and what the mode keeps of the entry
// until it is written in archive order.
#pragma once

#include "recover/EntryOutcome.h"
#include "recover/HeldBytes.h"
#include "recover/OutputFile.h"

#include <exception>
#include <memory>

namespace zr::recover {

struct PreparedEntry {
    EntryOutcome outcome;
    std::unique_ptr<HeldBytes> compressed; // the repaired archive's copy of the data, when it could be kept
    std::unique_ptr<OutputFile> file;      // a recovered file, decoded but not yet named
    std::exception_ptr failure;            // raised while preparing; raised again when the entry is written
};

} // namespace zr::recover
