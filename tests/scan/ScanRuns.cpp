// Fast and literal runs of both scans over memory, and their comparison.
#include "ScanRuns.h"

#include "ReferenceScans.h"
#include "format/MemorySource.h"
#include "scan/AdvancedScan.h"
#include "scan/AdvancedSearch.h"
#include "scan/ArchiveReader.h"
#include "scan/StandardScan.h"

#include <cstring>
#include <sstream>

namespace zr::test {

namespace {

// The fixed arrays are compared byte for byte over their whole size, so bytes after a name's
// terminating zero must match too. Both sizes and both offsets must also be equal.
bool SameRecord(const RecoveredEntry& a, const RecoveredEntry& b) {
    return std::memcmp(a.szDateTime, b.szDateTime, sizeof a.szDateTime) == 0 &&
           std::memcmp(a.szFileName, b.szFileName, sizeof a.szFileName) == 0 &&
           a.nCompressedSize == b.nCompressedSize && a.nUncompressedSize == b.nUncompressedSize &&
           a.nDataOffset == b.nDataOffset && a.nHeaderOffset == b.nHeaderOffset;
}

// With an empty hook, onMessage stays empty. The lambda holds hook and running by reference, so
// both must outlive the scan. They do here because the scan finishes inside the Run call that owns
// them.
void Attach(ScanRecorder& recorder, const StopHook& hook, std::atomic<int>& running) {
    if (hook)
        recorder.onMessage = [&hook, &running](const ScanMessage& m) { hook(m, running); };
}

} // namespace

// Filters messages in their recorded order, as ScanRecorder::Progress does, but over the copy kept
// in the run.
std::vector<std::int64_t> StandardRun::Progress() const {
    std::vector<std::int64_t> values;
    for (const ScanMessage& m : messages)
        if (!m.isEntry)
            values.push_back(m.progress);
    return values;
}

std::vector<ScanEntryInfo> StandardRun::Entries() const {
    std::vector<ScanEntryInfo> entries;
    for (const ScanMessage& m : messages)
        if (m.isEntry)
            entries.push_back(m.entry);
    return entries;
}

// running starts at 1, and only the hook can clear it. The fast scan reads through an
// ArchiveReader opened on the in-memory bytes, and start and end go straight to Run. The
// recorder's messages are copied out after the scan returns.
StandardRun RunStandard(const std::vector<std::uint8_t>& bytes, const StopHook& hook, std::int64_t start,
                        std::int64_t end) {
    std::atomic<int> running{1};
    ScanRecorder recorder;
    Attach(recorder, hook, running);
    MemorySource source(bytes);
    ArchiveReader file;
    file.Open(source);
    StandardRun run;
    run.result = StandardScan(file, run.offsets, &recorder, running).Run(start, end);
    run.messages = recorder.messages;
    return run;
}

// Wraps the bytes in a MemorySource and uses the source overload.
StandardRun RunStandardWithTailBlock(const std::vector<std::uint8_t>& bytes, std::size_t tailBlock) {
    MemorySource source(bytes);
    return RunStandard(source, tailBlock);
}

// No hook and no range here. A tailBlock of 0 picks the constructor without a tail block, so the
// scan uses its own tail read size. A SourceReadError ends the run with result false, and the
// messages sent before it are kept.
StandardRun RunStandard(ByteSource& source, std::size_t tailBlock) {
    std::atomic<int> running{1};
    ScanRecorder recorder;
    ArchiveReader file;
    file.Open(source);
    StandardRun run;
    try {
        run.result = tailBlock == 0 ? StandardScan(file, run.offsets, &recorder, running).Run(0, 0)
                                    : StandardScan(file, run.offsets, &recorder, running, tailBlock).Run(0, 0);
    } catch (const SourceReadError&) {
        run.result = false;
    }
    run.messages = recorder.messages;
    return run;
}

// The literal model runs over the whole source, with start and end both 0.
StandardRun RunReferenceStandard(ByteSource& source) {
    std::atomic<int> running{1};
    ScanRecorder recorder;
    StandardRun run;
    run.result = reference::StandardScan(source, recorder, running, 0, 0, run.offsets);
    run.messages = recorder.messages;
    return run;
}

StandardRun RunReferenceStandard(const std::vector<std::uint8_t>& bytes, const StopHook& hook, std::int64_t start,
                                 std::int64_t end) {
    std::atomic<int> running{1};
    ScanRecorder recorder;
    Attach(recorder, hook, running);
    MemorySource source(bytes);
    StandardRun run;
    run.result = reference::StandardScan(source, recorder, running, start, end, run.offsets);
    run.messages = recorder.messages;
    return run;
}

// With capacity 0, the program's entry point runs, and the result is true unless the outcome is
// Unreadable. Otherwise AdvancedSearch reads capacity bytes at a time, each record goes through
// RecordMaker into entries, and only a SourceReadError makes the result false.
AdvancedRun RunAdvanced(const std::vector<std::uint8_t>& bytes, std::size_t capacity) {
    MemorySource source(bytes);
    AdvancedRun run;
    if (capacity == 0) {
        run.result = !ScanArchiveAdvanced(source, run.entries).Unreadable();
        return run;
    }
    const FoundEntrySink sink = RecordMaker([&run](const RecoveredEntry& e) { run.entries.push_back(e); });
    try {
        AdvancedSearch(source, sink, capacity).Run();
        run.result = true;
    } catch (const SourceReadError&) {
        run.result = false;
    }
    return run;
}

// Records are copied out of the compact list with At(i) in index order, so they line up with the
// other runs' vectors.
AdvancedRun RunAdvancedCompact(const std::vector<std::uint8_t>& bytes) {
    MemorySource source(bytes);
    RecoveredEntries entries;
    AdvancedRun run;
    run.result = !ScanArchiveAdvanced(source, entries).Unreadable();
    for (std::size_t i = 0; i < entries.Size(); ++i)
        run.entries.push_back(entries.At(i));
    return run;
}

AdvancedRun RunReferenceAdvanced(const std::vector<std::uint8_t>& bytes) {
    MemorySource source(bytes);
    AdvancedRun run;
    run.result = reference::AdvancedScan(source, run.entries);
    return run;
}

// Result and offset differences are reported first. Then only the first differing message among
// the shared prefix is reported, then a count difference. For example, 5 fast messages against 6
// reference messages that agree on the first 5 give only "message count 5 vs 6".
std::string CompareStandard(const StandardRun& fast, const StandardRun& reference) {
    std::ostringstream out;
    if (fast.result != reference.result)
        out << "result " << fast.result << " vs " << reference.result << "; ";
    if (fast.offsets != reference.offsets)
        out << "offsets differ (" << fast.offsets.size() << " vs " << reference.offsets.size() << "); ";
    const std::size_t n = std::min(fast.messages.size(), reference.messages.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (!(fast.messages[i] == reference.messages[i])) {
            out << "message " << i << ": " << fast.messages[i] << " vs " << reference.messages[i] << "; ";
            break;
        }
    }
    if (fast.messages.size() != reference.messages.size())
        out << "message count " << fast.messages.size() << " vs " << reference.messages.size();
    return out.str();
}

// The entry count is reported before the first differing entry. Entries past the shorter list are
// never compared one by one.
std::string CompareAdvanced(const AdvancedRun& fast, const AdvancedRun& reference) {
    std::ostringstream out;
    if (fast.result != reference.result)
        out << "result " << fast.result << " vs " << reference.result << "; ";
    if (fast.entries.size() != reference.entries.size())
        out << "entry count " << fast.entries.size() << " vs " << reference.entries.size() << "; ";
    const std::size_t n = std::min(fast.entries.size(), reference.entries.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (!SameRecord(fast.entries[i], reference.entries[i])) {
            const RecoveredEntry& a = fast.entries[i];
            const RecoveredEntry& b = reference.entries[i];
            out << "entry " << i << ": @" << a.nHeaderOffset << " '" << Text(a.szFileName) << "' " << a.nCompressedSize
                << "/" << a.nUncompressedSize << " data " << a.nDataOffset << " vs @" << b.nHeaderOffset << " '"
                << Text(b.szFileName) << "' " << b.nCompressedSize << "/" << b.nUncompressedSize << " data "
                << b.nDataOffset;
            break;
        }
    }
    return out.str();
}

// Copies units up to the first zero, so the array must contain one. The result is then narrowed
// like scan names.
std::string Text(const char16_t* units) {
    std::u16string text;
    for (; *units; ++units)
        text.push_back(*units);
    return Narrow(text);
}

} // namespace zr::test
