// Goes through the candidate offsets in order: reads each header, leaves out chance signatures, has the entries
// decoded and checked on a pool of threads a few entries ahead, and then, in archive order, leaves out headers
// inside an entry already taken whole, hands the rest to the mode's handler and reports every entry.
#pragma once

#include "format/ByteSource.h"
#include "recover/PasswordKeeper.h"
#include "recover/RecoverySummary.h"
#include "recover/correct/SearchAllowance.h"
#include "recover/entry/CentralDirectory.h"
#include "recover/io/BlockCache.h"
#include "recover/io/ProgressMeter.h"
#include "recover/walk/CandidateSource.h"
#include "recover/walk/EntryHandler.h"
#include "recover/walk/RunReport.h"

#include <deque>
#include <memory>
#include <vector>

namespace zr::recover {

class LocalHeaderReader;
class MeasurePool;

class EntryWalker {
public:
    // central: the archive's own directory, matched to the headers found and marked as it goes. threads: how many
    // threads decode entries (at least 1).
    // passwords: opens encrypted entries; cache: the shared blocks of source, let go as the walk passes them; either
    // may be null. searches: the run's allowance for correction and salvage searches; null for none.
    EntryWalker(ByteSource& source, ProgressMeter& meter, RunReport& report, CentralDirectory& central, int threads = 1,
                PasswordKeeper* passwords = nullptr, BlockCache* cache = nullptr, SearchAllowance* searches = nullptr)
        : m_source(source), m_meter(meter), m_report(report), m_central(central), m_threads(threads),
          m_passwords(passwords), m_cache(cache), m_searches(searches) {}

    // Counts into summary and sets its stopped flag. Raises RecoverFailure and SourceReadError.
    void Walk(CandidateSource& candidates, EntryHandler& handler, RecoverySummary& summary);

    // After the walk: what the central directory names that was not recovered, into summary; when the run ended
    // early (stopped or failed), the entries beyond where it got count as not reached.
    void Missing(RecoverySummary& summary) const;

    // Signatures found in the raw bytes that were not entries: chance matches and false headers.
    std::int64_t OtherSignatures() const { return m_otherSignatures; }

private:
    struct Pending;
    using Ahead = std::deque<std::shared_ptr<Pending>>;
    // Reads candidates until window entries wait or none is left; false when the run was stopped.
    bool Fill(CandidateSource& candidates, EntryHandler& handler, MeasurePool& pool, Ahead& ahead, std::size_t window);
    // The next candidate worth a place in the report, read; null when it is a chance signature.
    std::shared_ptr<Pending> Read(std::int64_t offset, bool named);
    // A header cut off by a name length that runs past the end, read again with the directory's name length.
    static void ReadNameByCentral(LocalHeaderReader& reader, const CentralEntry& stated, Pending& pending);
    struct Batch;
    // Puts the entry into batch for decoding, unless an entry already known takes it in.
    void Start(const std::shared_ptr<Pending>& pending, Batch& batch);
    // Prepares the entry by the reading of its header that the data verifies: as read, or with a damaged field
    // taken from the other copy or from what the bytes around it imply; the name from the central directory when
    // that is the better one.
    static void PrepareEntry(EntryHandler& handler, const EntryHeader& header, EntryMeasurer& measurer,
                             const CentralDirectory& central, PreparedEntry& prepared);
    static void PrepareBatch(EntryHandler& handler, const std::vector<std::weak_ptr<Pending>>& entries,
                             EntryMeasurer& measurer, const CentralDirectory& central);
    // Hands the batch's entries to a pool thread and empties it.
    void Submit(Batch& batch, EntryHandler& handler, MeasurePool& pool);
    // Reports the entry, in order; false when the run stopped inside it.
    bool Finish(Pending& pending, EntryHandler& handler, MeasurePool& pool, const Ahead& ahead,
                RecoverySummary& summary);
    // Once the password has opened an entry of the archive, an entry it fails on is damaged, not locked; the
    // entries measured ahead are waited for, as one of them may be the first it opens.
    void SettlePassword(EntryOutcome& outcome, const Ahead& ahead) const;
    bool InsideCover(std::int64_t offset) const { return offset > m_coverStart && offset < m_coverEnd; }
    bool InsideHolder(std::int64_t offset) const { return offset > m_holderStart && offset < m_holderEnd; }
    // A stored entry that did not verify holds the headers inside its data, when its stated size ends it at a
    // record signature (or past a cut archive's end), as the true size would.
    void NoteHolder(const EntryHeader& header, const EntryOutcome& outcome, std::int64_t offset);
    void Count(const EntryOutcome& outcome, RecoverySummary& summary);
    // The header at offset as it was before a text-mode transfer, when it reads plausibly so.
    bool ReadAfterTextTransfer(std::int64_t offset, EntryHeader& header);

    ByteSource& m_source;
    ProgressMeter& m_meter;
    RunReport& m_report;
    CentralDirectory& m_central;
    int m_threads;
    PasswordKeeper* m_passwords;
    BlockCache* m_cache;
    SearchAllowance* m_searches;
    bool m_more = true; // candidates are left
    int m_number = 0;
    std::int64_t m_reached = -1;    // the offset of the last entry the walk took up
    std::int64_t m_coverStart = -1; // the last entry verified whole: headers inside it are part of it
    std::int64_t m_coverEnd = -1;
    std::string m_coverName;
    std::int64_t m_holderStart = -1; // the last stored entry that did not verify: headers inside it are its own
    std::int64_t m_holderEnd = -1;
    std::string m_holderName;
    int m_centralRecovered = 0; // entries the directory names that verified
    std::int64_t m_otherSignatures = 0;
};

} // namespace zr::recover
