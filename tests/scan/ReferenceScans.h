// Slow, literal models of both scans (a seek and a read per position), to check the fast scans against.
#pragma once

#include "format/ByteSource.h"
#include "scan/RecoveredEntry.h"
#include "scan/ScanTarget.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace zr::reference {

bool StandardScan(ByteSource& source, ScanTarget& target, const std::atomic<int>& running, std::int64_t startOffset,
                  std::int64_t endOffset, std::vector<std::int64_t>& offsets);

bool AdvancedScan(ByteSource& source, std::vector<RecoveredEntry>& out);

} // namespace zr::reference
