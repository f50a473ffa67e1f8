// The Advanced scan: a 4-byte window slid over every offset, following data descriptors.
#pragma once

#include "format/ByteSource.h"
#include "scan/RecoveredEntries.h"
#include "scan/RecoveredEntry.h"
#include "scan/ScanOutcome.h"

#include <functional>
#include <string>
#include <vector>

namespace zr {

// Fills out (emptied once the archive is open) in file order. Found or NothingFound when the search ran to the
// end; Unreadable when the archive cannot be opened or a read fails, and the records found before a failure
// stay in out. The scan cannot be stopped.
ScanOutcome ScanArchiveAdvanced(const std::string& path, RecoveredEntries& out);
// The same over bytes the caller holds open (tests, fuzzers).
ScanOutcome ScanArchiveAdvanced(ByteSource& source, RecoveredEntries& out);
// The same with every record whole, at about 2 KB each: for short lists.
ScanOutcome ScanArchiveAdvanced(const std::string& path, std::vector<RecoveredEntry>& out);
ScanOutcome ScanArchiveAdvanced(ByteSource& source, std::vector<RecoveredEntry>& out);

// Receives each record as the scan finds it, in file order.
using RecoveredEntrySink = std::function<void(const RecoveredEntry&)>;
// The same scan handing each record to sink instead of keeping it: a listing of any length in little memory.
ScanOutcome ScanArchiveAdvanced(const std::string& path, const RecoveredEntrySink& sink);
ScanOutcome ScanArchiveAdvanced(ByteSource& source, const RecoveredEntrySink& sink);

// Hands sink each entry's record, made from what the scan found; the date texts are made once per value.
FoundEntrySink RecordMaker(const RecoveredEntrySink& sink);

} // namespace zr
