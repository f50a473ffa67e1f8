// The walk over candidate entries.
#include "recover/walk/EntryWalker.h"

#include "format/Signatures.h"
#include "recover/EntryPathMapper.h"
#include "recover/correct/HeaderReadings.h"
#include "recover/correct/TextTransferHeader.h"
#include "recover/decode/DecoderFactory.h"
#include "recover/entry/LocalHeaderReader.h"
#include "recover/walk/MeasurePool.h"
#include "recover/walk/MergedCandidates.h"

#include <algorithm>
#include <exception>
#include <future>
#include <vector>

namespace zr::recover {

namespace {

// Names in notes that repeat for many entries are kept short.
constexpr std::size_t kShortName = 60;
// Entries read ahead per decoding thread: enough to keep the threads busy while the walk writes.
constexpr int kAheadPerThread = 16;
// Data the entries read ahead may state in all: the archive's blocks kept from the search to the writing stay few
// (a handful of large entries is enough to keep the threads busy).
constexpr std::uint64_t kAheadBytes = 32 << 20;
// Small entries go to a thread several at a time, so that handing them over costs little beside their work.
constexpr std::size_t kBatchEntries = 8;
constexpr std::uint64_t kBatchBytes = 256 << 10;
// The smallest stored data that can hold an entry: a local header with a one-byte name.
constexpr std::uint64_t kMinHeldEntry = 31;

bool HasControlBytes(const std::string& name) {
    return std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

EntryOutcome Plain(EntryStatus status, EntryReason reason) {
    EntryOutcome outcome;
    outcome.status = status;
    outcome.reason = reason;
    return outcome;
}

} // namespace

struct EntryWalker::Pending {
    std::int64_t offset = 0;
    EntryHeader header;
    bool unreadable = false; // the header could not be read
    HeaderRead read = HeaderRead::Ok;
    const CentralEntry* central = nullptr; // what the decoding was given
    bool started = false;
    std::shared_future<void> done;
    std::exception_ptr failure; // raised while it was prepared
    PreparedEntry prepared;
};

// Entries handed to a pool thread together.
struct EntryWalker::Batch {
    std::vector<std::shared_ptr<Pending>> entries;
    std::uint64_t bytes = 0;
};

void EntryWalker::Count(const EntryOutcome& outcome, RecoverySummary& summary) {
    if (outcome.reason == EntryReason::Encrypted)
        ++summary.encryptedLocked;
    else if (outcome.reason == EntryReason::WrongPassword)
        ++summary.wrongPassword;
    if (outcome.status != EntryStatus::Verified) {
        summary.notSearched += outcome.searchCut == SearchCut::NotSearched ? 1 : 0;
        summary.searchCutShort += outcome.searchCut == SearchCut::CutShort ? 1 : 0;
    }
    switch (outcome.status) {
    case EntryStatus::Verified:
        ++summary.verified;
        break;
    case EntryStatus::NotVerified:
        ++summary.notVerified;
        break;
    case EntryStatus::Damaged:
        ++summary.damaged;
        break;
    case EntryStatus::LeftOut:
        if (outcome.reason == EntryReason::InsideEntry)
            ++summary.insideOtherEntries;
        else
            ++summary.leftOut;
        break;
    }
}

std::shared_ptr<EntryWalker::Pending> EntryWalker::Read(std::int64_t offset, bool named) {
    auto pending = std::make_shared<Pending>();
    pending->offset = offset;
    const CentralEntry* stated = m_central.At(offset);
    try {
        LocalHeaderReader reader(m_source);
        pending->read = reader.Read(offset, pending->header);
        // The directory says a header is here: one flipped bit in its signature does not make it a chance match.
        if (pending->read == HeaderRead::NoSignature && stated != nullptr)
            pending->read = reader.Read(offset, pending->header, true);
        if (pending->read == HeaderRead::CutOff && stated != nullptr)
            ReadNameByCentral(reader, *stated, *pending);
    } catch (const SourceReadError&) {
        pending->unreadable = true;
        return pending;
    }
    if (pending->read == HeaderRead::NoSignature && !named)
        return nullptr;
    // A header cut off inside its fixed part reads as zeros past the end, which counts as plausible.
    // A header whose LF bytes gained a CR in a text-mode transfer reads as nonsense until they are dropped (at
    // times as a plausible header without a name).
    const bool plausible =
        LocalHeaderReader::IsPlausible(pending->header) || (stated != nullptr && stated->name == pending->header.name);
    if (!named && (!plausible || pending->header.name.empty() || HasControlBytes(pending->header.name)) &&
        ReadAfterTextTransfer(offset, pending->header)) {
        pending->read = HeaderRead::Ok;
    } else if (!named && !plausible) {
        ++m_otherSignatures;
        return nullptr;
    }
    return pending;
}

void EntryWalker::ReadNameByCentral(LocalHeaderReader& reader, const CentralEntry& stated, Pending& pending) {
    const std::uint16_t length = pending.header.fields.nameLength;
    if (pending.header.name.size() <= stated.name.size())
        return;
    EntryHeader retry = pending.header;
    retry.fields.nameLength = static_cast<std::uint16_t>(stated.name.size());
    if (!reader.ReadNameAndExtra(retry))
        return;
    retry.readAs.push_back({.kind = CorrectionKind::NameLengthPastEnd,
                            .field = HeaderField::NameLength,
                            .stated = length,
                            .taken = stated.name.size()});
    pending.header = std::move(retry);
    pending.read = HeaderRead::Ok;
}

void EntryWalker::Start(const std::shared_ptr<Pending>& pending, Batch& batch) {
    if (pending->unreadable || pending->read != HeaderRead::Ok || InsideCover(pending->offset))
        return;
    pending->central = m_central.Peek(pending->offset, pending->header.name);
    if (pending->central != nullptr)
        pending->header.central = *pending->central;
    pending->started = true;
    batch.entries.push_back(pending);
    batch.bytes += std::max<std::uint64_t>(pending->header.compressedSize, 4096);
}

void EntryWalker::PrepareEntry(EntryHandler& handler, const EntryHeader& header, EntryMeasurer& measurer,
                               const CentralDirectory& central, PreparedEntry& prepared) {
    std::vector<HeaderReading> readings = HeaderReadings::Of(header, measurer.Source());
    const HeaderReading* chosen = nullptr;
    // A reading that makes an entry plain is tried before the header as read, which would ask for a password.
    const bool plainFirst = !readings.empty() && header.Encrypted() && !readings.front().header.Encrypted();
    const auto fails = [&measurer](const EntryHeader& reading) {
        const EntryOutcome trial = measurer.Try(reading);
        return trial.status != EntryStatus::Verified || LocalHeaderReader::IsFalse(reading, trial);
    };
    if (!readings.empty() && (plainFirst || fails(header))) {
        for (const HeaderReading& reading : readings) {
            const EntryOutcome trial = measurer.Try(reading.header);
            if (trial.stopped)
                break;
            if (trial.status == EntryStatus::Verified && !LocalHeaderReader::IsFalse(reading.header, trial)) {
                chosen = &reading;
                break;
            }
        }
    }
    handler.Prepare(chosen != nullptr ? chosen->header : header, measurer, prepared);
    EntryOutcome& outcome = prepared.outcome;
    outcome.headerNotes = header.readAs;
    if (chosen != nullptr && outcome.status == EntryStatus::Verified) {
        prepared.mended = chosen->header;
        outcome.headerNotes.push_back(chosen->note);
    } else {
        for (Correction& size : HeaderReadings::SizeNotes(header, outcome))
            outcome.headerNotes.push_back(std::move(size));
    }
    const EntryHeader& named = prepared.mended.value_or(header);
    if (auto fromCentral = HeaderReadings::NameFromCentral(named, outcome, central)) {
        prepared.mended = std::move(fromCentral->header);
        outcome.headerNotes.push_back(std::move(fromCentral->note));
    } else if (std::optional<Correction> kept = HeaderReadings::KeptNameNote(named, outcome)) {
        outcome.headerNotes.push_back(std::move(*kept));
    }
}

void EntryWalker::PrepareBatch(EntryHandler& handler, const std::vector<std::weak_ptr<Pending>>& entries,
                               EntryMeasurer& measurer, const CentralDirectory& central) {
    for (const std::weak_ptr<Pending>& entry : entries) {
        const std::shared_ptr<Pending> pending = entry.lock();
        if (!pending)
            continue;
        try {
            PrepareEntry(handler, pending->header, measurer, central, pending->prepared);
        } catch (...) {
            pending->failure = std::current_exception();
        }
    }
}

void EntryWalker::Submit(Batch& batch, EntryHandler& handler, MeasurePool& pool) {
    if (batch.entries.empty())
        return;
    // The job holds the entries weakly (each holds the job's future): one the walk has dropped is skipped, and
    // one being prepared is held by its thread until it is done.
    std::vector<std::weak_ptr<Pending>> entries(batch.entries.begin(), batch.entries.end());
    const std::shared_future<void> done =
        pool.Submit([&handler, entries, &central = m_central](EntryMeasurer& measurer) {
                PrepareBatch(handler, entries, measurer, central);
            })
            .share();
    for (const std::shared_ptr<Pending>& pending : batch.entries)
        pending->done = done;
    batch = Batch();
}

void EntryWalker::SettlePassword(EntryOutcome& outcome, const Ahead& ahead) const {
    if (outcome.reason != EntryReason::WrongPassword || m_passwords == nullptr)
        return;
    for (auto later = ahead.begin(); later != ahead.end() && !m_passwords->Proven(); ++later)
        if ((*later)->started)
            (*later)->done.wait();
    if (!m_passwords->Proven())
        return;
    outcome.status = EntryStatus::Damaged;
    outcome.reason = EntryReason::PasswordFails;
}

bool EntryWalker::Finish(Pending& pending, EntryHandler& handler, MeasurePool& pool, const Ahead& ahead,
                         RecoverySummary& summary) {
    EntryHeader& header = pending.header;
    m_reached = pending.offset;
    if (pending.unreadable) {
        const EntryOutcome outcome = Plain(EntryStatus::Damaged, EntryReason::ReadError);
        Count(outcome, summary);
        const std::string note = "bytes from " + std::to_string(pending.offset) + " unreadable";
        m_report.Entry({++m_number, header, outcome, note, {}});
        return true;
    }
    ++m_number;
    EntryHandler::Result result;
    const bool nested = InsideHolder(pending.offset) && !InsideCover(pending.offset);
    const std::string name = EntryPathMapper::DisplayName(header.name, header.fields.flags);
    if (pending.read == HeaderRead::NoSignature) {
        result.outcome = Plain(EntryStatus::LeftOut, EntryReason::NoHeader);
    } else if (InsideCover(pending.offset)) {
        result.outcome = Plain(EntryStatus::LeftOut, EntryReason::InsideEntry);
        result.note = "inside \"" + m_coverName + "\"";
    } else if (pending.read == HeaderRead::CutOff) {
        result.outcome = Plain(EntryStatus::Damaged, EntryReason::HeaderCutOff);
    } else {
        const CentralEntry* central = nested ? nullptr : m_central.Match(pending.offset, header.name);
        if (pending.started) {
            pending.done.wait();
            if (pending.failure)
                std::rethrow_exception(pending.failure);
        }
        // Decoded early with another witness than the one it is given now (or not at all): decode it again here.
        if (!pending.started || central != pending.central) {
            header.central = central != nullptr ? std::optional<CentralEntry>(*central) : std::nullopt;
            pending.prepared = PreparedEntry();
            PrepareEntry(handler, header, pool.Local(), m_central, pending.prepared);
        }
        if (pending.prepared.mended)
            header = *pending.prepared.mended;
        SettlePassword(pending.prepared.outcome, ahead);
        // Decoded ahead, the entry counts as done only now: a stop here leaves it out.
        const EntryOutcome& measured = pending.prepared.outcome;
        m_meter.At(measured.extentKnown ? measured.recordEnd : header.dataStart);
        if (!m_meter.Running()) {
            summary.stopped = true;
            return false;
        }
        m_meter.Entry(name);
        result = nested ? handler.Nested(header, m_number, pending.prepared, m_holderName)
                        : handler.Commit(header, m_number, pending.prepared);
        if (result.outcome.stopped) {
            summary.stopped = true;
            return false;
        }
        if (result.falseHeader) {
            --m_number;
            ++m_otherSignatures;
            return true;
        }
        if (header.central && result.outcome.status == EntryStatus::Verified)
            ++m_centralRecovered;
        if (result.outcome.status == EntryStatus::NotVerified)
            summary.unverifiedNames.push_back(name);
        const bool locked =
            result.outcome.reason == EntryReason::Encrypted || result.outcome.reason == EntryReason::WrongPassword;
        if (locked && !result.written.empty())
            ++summary.encryptedUnchecked;
    }
    if (nested)
        ++summary.insideOtherEntries;
    else
        Count(result.outcome, summary);
    m_report.Entry({m_number, header, result.outcome, result.note, result.written});
    if (!nested && pending.read == HeaderRead::Ok && !InsideCover(pending.offset))
        NoteHolder(header, result.outcome, pending.offset);
    if (result.covers) {
        m_coverStart = pending.offset;
        m_coverEnd = result.outcome.recordEnd;
        m_coverName = EntryPathMapper::DisplayName(header.name, header.fields.flags, kShortName);
    }
    return true;
}

bool EntryWalker::Fill(CandidateSource& candidates, EntryHandler& handler, MeasurePool& pool, Ahead& ahead,
                       std::size_t window) {
    Batch batch;
    std::uint64_t aheadBytes = 0;
    for (const auto& pending : ahead)
        aheadBytes += pending->header.compressedSize;
    while (m_more && ahead.size() < window && aheadBytes < kAheadBytes) {
        // The bar shows the entries written and the one the walk waits for, not the search ahead of them.
        m_meter.Limit(ahead.size() >= 2 ? ahead[1]->offset : ahead.empty() ? INT64_MAX : ahead[0]->offset);
        const std::optional<std::int64_t> offset = candidates.Next();
        if (!m_meter.Running())
            return false;
        if (!offset) {
            m_more = false;
            break;
        }
        m_meter.At(*offset);
        if (std::shared_ptr<Pending> pending = Read(*offset, candidates.Named())) {
            Start(pending, batch);
            aheadBytes += pending->header.compressedSize;
            ahead.push_back(std::move(pending));
            if (batch.entries.size() >= kBatchEntries || batch.bytes >= kBatchBytes)
                Submit(batch, handler, pool);
        }
    }
    Submit(batch, handler, pool);
    return true;
}

void EntryWalker::Walk(CandidateSource& candidates, EntryHandler& handler, RecoverySummary& summary) {
    // Found by its signature, or else where the directory says a header is.
    MergedCandidates merged(candidates, candidates.Named() ? std::vector<std::int64_t>() : m_central.LocalOffsets());
    MeasurePool pool(m_source, m_meter, m_threads, m_passwords, m_cache, m_searches);
    // Declared after the pool: dropped first, while the pool still waits for any job that holds an entry.
    Ahead ahead;
    const auto window = static_cast<std::size_t>(kAheadPerThread * pool.Threads());
    m_more = true;
    while (true) {
        // Refilled by halves, so that small entries leave in whole batches.
        if (ahead.size() <= window / 2 && !Fill(merged, handler, pool, ahead, window)) {
            summary.stopped = true;
            break;
        }
        if (ahead.empty())
            break;
        const std::shared_ptr<Pending> next = std::move(ahead.front());
        ahead.pop_front();
        m_meter.Limit(ahead.empty() ? INT64_MAX : ahead.front()->offset);
        // Every entry still to come begins after this one: what lies before it is read no more.
        if (m_cache != nullptr)
            m_cache->Forget(next->offset);
        if (!Finish(*next, handler, pool, ahead, summary))
            break;
    }
    m_meter.Limit(INT64_MAX);
}

void EntryWalker::NoteHolder(const EntryHeader& header, const EntryOutcome& outcome, std::int64_t offset) {
    const bool deferred = header.SizesDeferred();
    if (header.fields.method != kMethodStored || header.Encrypted() || outcome.status == EntryStatus::Verified ||
        (deferred && !header.central))
        return;
    const std::uint64_t size = deferred ? header.central->compressedSize : header.compressedSize;
    if (size < kMinHeldEntry || size > static_cast<std::uint64_t>(INT64_MAX - header.dataStart))
        return;
    const std::int64_t end = header.dataStart + static_cast<std::int64_t>(size);
    if (end < m_source.Size()) {
        std::uint8_t bytes[4] = {};
        try {
            if (m_source.ReadAt(end, bytes, 4) != 4)
                return;
        } catch (const SourceReadError&) {
            return;
        }
        const std::uint32_t signature = ReadLe32(bytes);
        if (signature != kLocalHeaderSignature && signature != kCentralHeaderSignature &&
            signature != kDataDescriptorSignature && signature != kEndRecordSignature)
            return;
    }
    m_holderStart = offset;
    m_holderEnd = end;
    m_holderName = header.name;
}

bool EntryWalker::ReadAfterTextTransfer(std::int64_t offset, EntryHeader& header) {
    EntryHeader undone;
    try {
        if (!TextTransferHeader::Read(m_source, offset, undone) || !LocalHeaderReader::IsPlausible(undone) ||
            undone.name.empty() || HasControlBytes(undone.name))
            return false;
    } catch (const SourceReadError&) {
        return false;
    }
    header = std::move(undone);
    return true;
}

void EntryWalker::Missing(RecoverySummary& summary) const {
    summary.endFound = m_central.Found();
    summary.centralNamed = static_cast<int>(m_central.StatedEntries());
    summary.centralRecovered = m_centralRecovered;
    const bool early = summary.stopped || summary.failure != RecoverError::None;
    for (const CentralEntry* entry : m_central.Unmatched())
        (early && entry->localOffset > m_reached ? summary.notReachedNames : summary.missingNames)
            .push_back(EntryPathMapper::DisplayName(entry->name, entry->flags));
}

} // namespace zr::recover
