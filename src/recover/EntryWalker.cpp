// The walk over candidate entries.
#include "recover/EntryWalker.h"

#include "recover/EntryPathMapper.h"
#include "recover/LocalHeaderReader.h"
#include "recover/TextTransferHeader.h"

#include <algorithm>

namespace zr::recover {

namespace {

// Names in notes that repeat for many entries are kept short.
constexpr std::size_t kShortName = 60;

// Only bytes below 0x20 count; DEL does not.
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

// Left-out entries are split by reason: those inside another entry have their own count.
void EntryWalker::Count(const EntryOutcome& outcome, RecoverySummary& summary) {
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

void EntryWalker::Walk(CandidateSource& candidates, EntryHandler& handler, RecoverySummary& summary) {
    LocalHeaderReader reader(m_source);
    int number = 0;
    // -1 means no entry has covered a range yet. The range excludes both ends, so the covering
    // header itself never falls inside.
    std::int64_t coverStart = -1;
    std::int64_t coverEnd = -1;
    std::string coverName;
    while (true) {
        const std::optional<std::int64_t> offset = candidates.Next();
        // Checked after Next, so a stop request ends the walk before the offset just fetched is
        // read.
        if (!m_meter.Running()) {
            summary.stopped = true;
            return;
        }
        if (!offset)
            return;
        m_meter.At(*offset);
        EntryHeader header;
        HeaderRead read;
        try {
            read = reader.Read(*offset, header);
        } catch (const SourceReadError&) {
            const EntryOutcome outcome = Plain(EntryStatus::Damaged, EntryReason::ReadError);
            Count(outcome, summary);
            m_report.Entry(++number, header, outcome, "bytes from " + std::to_string(*offset) + " unreadable");
            continue;
        }
        // Unless the candidate source is Named, an offset without a signature is skipped without a
        // report or a count.
        if (read == HeaderRead::NoSignature && !candidates.Named())
            continue;
        // A header cut off inside its fixed part reads as zeros past the end, which counts as plausible.
        // A header whose LF bytes gained a CR in a text-mode transfer reads as nonsense until they are dropped.
        const bool plausible = LocalHeaderReader::IsPlausible(header);
        // For unnamed candidates a header that reads as nonsense, or whose name holds control
        // bytes such as an added CR, is re-read as before a text-mode transfer. On success the
        // header is treated as read whole.
        if (!candidates.Named() && (!plausible || HasControlBytes(header.name)) &&
            ReadAfterTextTransfer(*offset, header)) {
            read = HeaderRead::Ok;
        } else if (!candidates.Named() && !plausible) {
            ++m_otherSignatures;
            continue;
        }
        ++number;
        EntryHandler::Result result;
        const std::string name = EntryPathMapper::DisplayName(header.name, header.fields.flags);
        if (read == HeaderRead::NoSignature) {
            result.outcome = Plain(EntryStatus::LeftOut, EntryReason::NoHeader);
        } else if (*offset > coverStart && *offset < coverEnd) {
            result.outcome = Plain(EntryStatus::LeftOut, EntryReason::InsideEntry);
            result.note = "inside \"" + coverName + "\"";
        } else if (read == HeaderRead::CutOff) {
            result.outcome = Plain(EntryStatus::Damaged, EntryReason::HeaderCutOff);
        } else {
            // The directory's entry for this offset and name, if any, travels with the header into
            // the handler.
            if (const CentralEntry* central = m_central.Match(*offset, header.name))
                header.central = *central;
            m_meter.Entry(name);
            result = handler.Handle(header, number);
            // A stop inside the handler ends the walk before this entry is counted or reported.
            if (result.outcome.stopped) {
                summary.stopped = true;
                return;
            }
            if (result.falseHeader) {
                // A false header gives its number back, so the report's numbering stays
                // consecutive.
                --number;
                ++m_otherSignatures;
                continue;
            }
            if (header.central && result.outcome.status == EntryStatus::Verified)
                ++m_centralRecovered;
            if (result.outcome.status == EntryStatus::NotVerified)
                summary.unverifiedNames.push_back(name);
        }
        Count(result.outcome, summary);
        m_report.Entry(number, header, result.outcome, result.note);
        // A whole, verified entry replaces any earlier covered range with its own span, from its
        // header to its record end.
        if (result.covers) {
            coverStart = *offset;
            coverEnd = result.outcome.recordEnd;
            coverName = EntryPathMapper::DisplayName(header.name, header.fields.flags, kShortName);
        }
    }
}

// The header is replaced only when the re-read is plausible and has a non-empty name free of
// control bytes. A read error counts as no such header.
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
    // Directory entries never matched to a found header become the missing names.
    for (const CentralEntry* entry : m_central.Unmatched())
        summary.missingNames.push_back(EntryPathMapper::DisplayName(entry->name, entry->flags));
}

} // namespace zr::recover
