// Runs the fast scans and their literal models on the same bytes and hands back what each produced.
#pragma once

#include "ScanRecorder.h"
#include "format/ByteSource.h"
#include "scan/RecoveredEntry.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zr::test {

struct StandardRun {
    bool result = false;
    std::vector<ScanMessage> messages;
    std::vector<std::int64_t> offsets;

    std::vector<std::int64_t> Progress() const;
    std::vector<ScanEntryInfo> Entries() const;
};

// hook sees every message and may clear the running flag.
using StopHook = std::function<void(const ScanMessage&, std::atomic<int>& running)>;

StandardRun RunStandard(const std::vector<std::uint8_t>& bytes, const StopHook& hook = {}, std::int64_t start = 0,
                        std::int64_t end = 0);
// The scan with the tail pass reading tailBlock bytes at a time.
StandardRun RunStandardWithTailBlock(const std::vector<std::uint8_t>& bytes, std::size_t tailBlock);

// The same runs over any source.
StandardRun RunStandard(ByteSource& source, std::size_t tailBlock = 0);
StandardRun RunReferenceStandard(ByteSource& source);
StandardRun RunReferenceStandard(const std::vector<std::uint8_t>& bytes, const StopHook& hook = {},
                                 std::int64_t start = 0, std::int64_t end = 0);

struct AdvancedRun {
    bool result = false;
    std::vector<RecoveredEntry> entries;
};

// capacity: the bytes the scan reads at a time; 0 for the scan as the program runs it.
AdvancedRun RunAdvanced(const std::vector<std::uint8_t>& bytes, std::size_t capacity = 0);
// The scan into its compact list, each record then made on demand.
AdvancedRun RunAdvancedCompact(const std::vector<std::uint8_t>& bytes);
AdvancedRun RunReferenceAdvanced(const std::vector<std::uint8_t>& bytes);

// Empty when both runs are the same, else a description of the first difference.
std::string CompareStandard(const StandardRun& fast, const StandardRun& reference);
std::string CompareAdvanced(const AdvancedRun& fast, const AdvancedRun& reference);

std::string Text(const char16_t* units);

} // namespace zr::test
