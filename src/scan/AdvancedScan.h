// The Advanced scan: a 4-byte window slid over every offset, following data descriptors.
#pragma once

#include "ByteSource.h"
#include "RecoveredEntry.h"

#include <string>
#include <vector>

namespace zr {

// Fills out (emptied once the archive is open) in file order. False when the archive cannot be opened or a
// read fails; records found before a failure stay in out.
bool ScanArchiveAdvanced(const std::string& path, std::vector<RecoveredEntry>& out);
// The same over bytes the caller holds open (tests, fuzzers).
bool ScanArchiveAdvanced(ByteSource& source, std::vector<RecoveredEntry>& out);

} // namespace zr
