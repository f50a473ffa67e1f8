// The header offsets of the entries a scan found, as a recovery run takes them.
#pragma once

#include "scan/RecoveredEntry.h"
#include "scan/ScanEntryInfo.h"

#include <cstdint>
#include <vector>

namespace zr::recover {

std::vector<std::int64_t> HeaderOffsetsOf(const std::vector<ScanEntryInfo>& entries);
std::vector<std::int64_t> HeaderOffsetsOf(const std::vector<RecoveredEntry>& entries);

} // namespace zr::recover
