// Evidence of damage, entry by entry, and the stretches between and after the entries.
#include "recover/report/EvidenceRecorder.h"

#include "format/EndOfCentralDirectory.h"
#include "format/Signatures.h"
#include "format/VolumeLayout.h"
#include "recover/LostPart.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace zr::recover {

namespace {

constexpr std::size_t kPiece = 1 << 20;
// Runs of header placements kept; an archive with more changes of placement than this is judged by none.
constexpr std::size_t kMostShifts = 4096;

// A stretch that reaches where a part of a split archive is not there (missing, or past its cut end): that part
// is named as such, not as bytes the device could not read.
bool WhereNoPartIs(const VolumeLayout& volumes, std::int64_t first, std::int64_t last) {
    return std::any_of(volumes.parts.begin(), volumes.parts.end(), [first, last](const VolumePart& part) {
        return !part.Whole() && first < part.End() && last >= part.start + part.present;
    });
}

bool Failed(const EntryOutcome& outcome) {
    if (outcome.status == EntryStatus::Verified)
        return false;
    switch (outcome.reason) {
    case EntryReason::CrcMismatch:
    case EntryReason::SizeMismatch:
    case EntryReason::TooLong:
    case EntryReason::CorruptData:
    case EntryReason::CutOff:
    case EntryReason::EndNotFound:
    case EntryReason::HeaderCutOff:
    case EntryReason::ExtentUnknown:
    case EntryReason::RunsIntoEntry:
    case EntryReason::CodeMismatch:
        return true;
    default:
        return false;
    }
}

StretchKind KindOf(const EntryOutcome& outcome) {
    switch (outcome.status) {
    case EntryStatus::Verified:
        return outcome.correction || outcome.crcCopy || !outcome.headerNotes.empty() ? StretchKind::Corrected
                                                                                     : StretchKind::Verified;
    case EntryStatus::NotVerified:
        return StretchKind::Unverified;
    case EntryStatus::Damaged:
        return StretchKind::Damaged;
    case EntryStatus::LeftOut:
        return StretchKind::LeftOut;
    }
    return StretchKind::Damaged;
}

// The first offset in [from, to) where signature starts; -1 when none does or the bytes cannot be read.
std::int64_t FindSignature(ByteSource& source, std::int64_t from, std::int64_t to, std::uint32_t signature) {
    std::vector<std::uint8_t> piece(kPiece + 3);
    for (std::int64_t base = from; base + 4 <= to; base += kPiece) {
        std::size_t got = 0;
        try {
            got = source.ReadAt(base, piece.data(),
                                static_cast<std::size_t>(std::min<std::int64_t>(kPiece + 3, to - base)));
        } catch (const SourceReadError&) {
            return -1;
        }
        for (std::size_t i = 0; i + 4 <= got; ++i)
            if (HasSignature(std::span(piece.data() + i, 4), signature))
                return base + static_cast<std::int64_t>(i);
    }
    return -1;
}

bool AllZeros(ByteSource& source, std::int64_t from, std::int64_t to) {
    std::vector<std::uint8_t> piece(kPiece);
    for (std::int64_t at = from; at < to;) {
        std::size_t got = 0;
        try {
            got = source.ReadAt(at, piece.data(), static_cast<std::size_t>(std::min<std::int64_t>(kPiece, to - at)));
        } catch (const SourceReadError&) {
            return false;
        }
        if (got == 0)
            return true;
        if (std::any_of(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(got),
                        [](std::uint8_t b) { return b != 0; }))
            return false;
        at += static_cast<std::int64_t>(got);
    }
    return true;
}

// An end record in the last bytes of [from, to) whose directory fits between from and it.
std::int64_t EndRecordIn(ByteSource& source, std::int64_t from, std::int64_t to) {
    const std::int64_t start = std::max(from, to - static_cast<std::int64_t>(kEndRecordSize + kEndCommentMax));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(to - start));
    try {
        bytes.resize(source.ReadAt(start, bytes.data(), bytes.size()));
    } catch (const SourceReadError&) {
        return -1;
    }
    for (std::size_t i = bytes.size() >= kEndRecordSize ? bytes.size() - kEndRecordSize + 1 : 0; i-- > 0;) {
        const auto record = DecodeEndOfCentralDirectory(std::span(bytes).subspan(i, kEndRecordSize));
        const std::int64_t at = start + static_cast<std::int64_t>(i);
        if (record && record->directorySize <= static_cast<std::uint64_t>(at - from))
            return at;
    }
    return -1;
}

// Bytes that read as a local header's signature with at most one bit changed.
bool NearlyLocalSignature(ByteSource& source, std::int64_t at) {
    std::array<std::uint8_t, 4> bytes{};
    try {
        if (source.ReadAt(at, bytes.data(), bytes.size()) != bytes.size())
            return false;
    } catch (const SourceReadError&) {
        return false;
    }
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data(), 4);
    return std::popcount(value ^ kLocalHeaderSignature) <= 1;
}

} // namespace

EvidenceRecorder::EvidenceRecorder(ByteSource& source, const CentralDirectory& central)
    : m_source(source), m_central(central), m_map(source.Size()) {
    m_evidence.archiveSize = source.Size();
}

void EvidenceRecorder::Entry(const EntryReport& entry) {
    const EntryHeader& header = entry.header;
    const EntryOutcome& outcome = entry.outcome;
    if (outcome.reason == EntryReason::NoHeader)
        return;
    ++m_evidence.entries;
    if (m_evidence.firstEntryAt < 0)
        m_evidence.firstEntryAt = header.offset;
    const bool failed = Failed(outcome);
    if (failed)
        ++m_evidence.damagedEntries;
    // An entry that runs to the end of the file tells of an early end only when no entry follows it: otherwise
    // the end of its data was lost in place.
    if (header.offset > m_evidence.cutOffAt)
        m_evidence.cutOffEntry = 0;
    if (outcome.reason == EntryReason::CutOff || outcome.reason == EntryReason::HeaderCutOff) {
        m_evidence.cutOffEntry = entry.number;
        m_evidence.cutOffAt = header.offset;
    }
    Corrections(outcome, header.offset);
    // A header inside the entry before it is part of that entry's data, already marked.
    if (m_end >= 0 && header.offset < m_end && !m_open)
        return;
    Placement(header);
    if (m_open)
        Close(header.offset);
    else if (m_end >= 0 && header.offset > m_end)
        Gap(m_end, header.offset);
    if (outcome.extentKnown && outcome.recordEnd > header.offset) {
        Stretch(header.offset, outcome.recordEnd, KindOf(outcome), failed);
        m_end = outcome.recordEnd;
    } else {
        m_open = Open{header.offset, KindOf(outcome), failed};
    }
}

void EvidenceRecorder::Stretch(std::int64_t first, std::int64_t end, StretchKind kind, bool failed) {
    m_map.Add(first, end, kind);
    if (failed)
        m_zeros.Scan(m_source, first, end);
}

void EvidenceRecorder::Close(std::int64_t end) {
    Stretch(m_open->offset, end, m_open->kind, m_open->failed);
    m_end = end;
    m_open.reset();
}

// Bytes between two entries: the directory and end record of an archive before another, or bytes no entry holds.
void EvidenceRecorder::Gap(std::int64_t first, std::int64_t end) {
    const std::int64_t endRecord = EndRecordIn(m_source, first, end);
    if (endRecord >= 0) {
        if (m_evidence.innerEnds++ == 0)
            m_evidence.firstInnerEndAt = endRecord;
        m_map.Add(first, end, StretchKind::CentralDirectory);
        // The headers so far belong to the archive before: the central directory at the end is not theirs.
        m_shifts.clear();
        m_shiftsCut = false;
        return;
    }
    m_map.Add(first, end, StretchKind::Junk);
    m_zeros.Scan(m_source, first, end);
}

void EvidenceRecorder::Corrections(const EntryOutcome& outcome, std::int64_t at) {
    std::vector<const Correction*> made;
    if (outcome.correction)
        made.push_back(&outcome.correction->change);
    if (outcome.crcCopy)
        made.push_back(&*outcome.crcCopy);
    for (const Correction& note : outcome.headerNotes)
        made.push_back(&note);
    bool textMode = false;
    for (const Correction* c : made) {
        switch (c->kind) {
        case CorrectionKind::FlippedBit:
        case CorrectionKind::FlippedEncryptedBit:
            Flip(c->offset);
            break;
        case CorrectionKind::CrcCopyFlipped:
        case CorrectionKind::SignatureFlipped:
        case CorrectionKind::ExtraLengthFlipped:
            Flip(at);
            break;
        case CorrectionKind::AddedCrsDropped:
        case CorrectionKind::RemovedCrsRestored:
        case CorrectionKind::HeaderCrsDropped:
            textMode = true;
            m_evidence.textModeCrs += static_cast<std::int64_t>(c->crs);
            break;
        default:
            break;
        }
    }
    if (textMode && m_evidence.textModeEntries++ == 0)
        m_evidence.firstTextModeAt = at;
}

void EvidenceRecorder::Flip(std::int64_t at) {
    if (m_evidence.bitFlips++ == 0)
        m_evidence.firstBitFlipAt = at;
}

// Where the header lies against where the central directory says, as runs of equal distance in archive order.
void EvidenceRecorder::Placement(const EntryHeader& header) {
    if (!m_central.Found())
        return;
    std::int64_t delta = 0;
    if (m_central.At(header.offset) == nullptr) {
        const CentralEntry* named = m_central.Named(header.name);
        if (named == nullptr)
            return;
        // Placed before the file's start by the directory's shift: bytes were lost after this header.
        const std::int64_t placed =
            named->localOffset >= 0 ? named->localOffset : named->statedOffset + m_central.Shift();
        if (placed >= 0 && named->localOffset < 0)
            return; // in another part of a split archive
        delta = header.offset - placed;
    }
    if (!m_shifts.empty() && m_shifts.back().delta == delta)
        ++m_shifts.back().count;
    else if (m_shifts.size() < kMostShifts)
        m_shifts.push_back({delta, header.offset, 1});
    else
        m_shiftsCut = true;
}

// A header alone at another distance than those either side of it: the directory's record of it is wrong. A
// change that lasts: bytes were inserted or removed before that header. The directory itself, found from the end
// record, is where the distance is 0: entries all at another distance had bytes inserted or removed after them.
void EvidenceRecorder::Shifts() {
    if (m_shiftsCut)
        return;
    std::optional<std::int64_t> settled;
    const auto step = [this](std::int64_t at, std::int64_t bytes) {
        if (m_evidence.shiftSteps++ == 0) {
            m_evidence.firstShiftAt = at;
            m_evidence.firstShiftBytes = bytes;
        }
    };
    for (std::size_t i = 0; i < m_shifts.size(); ++i) {
        const Shift& shift = m_shifts[i];
        const bool alone =
            shift.count == 1 && i > 0 && i + 1 < m_shifts.size() && m_shifts[i - 1].delta == m_shifts[i + 1].delta;
        if (alone) {
            if (m_evidence.centralMismatches++ == 0)
                m_evidence.firstCentralMismatchAt = shift.at;
            continue;
        }
        if (settled && *settled != shift.delta)
            step(shift.at, shift.delta - *settled);
        settled = shift.delta;
    }
    if (settled && *settled != 0)
        step(m_end, -*settled);
}

// Bytes before the first entry: junk in front (a self-extractor's program, a mail header), unless they hold an
// entry whose header is damaged: a local header's signature, or an entry the central directory places there.
void EvidenceRecorder::Lead() {
    const std::int64_t first = m_evidence.firstEntryAt;
    if (first <= 0)
        return;
    std::array<std::uint8_t, 4> marker{};
    bool spanning = false;
    try {
        spanning = first == 4 && m_source.ReadAt(0, marker.data(), 4) == 4 &&
                   (HasSignature(marker, kSpanningMarker) || HasSignature(marker, 0x30304B50));
    } catch (const SourceReadError&) {
    }
    if (spanning)
        return;
    bool named = false;
    for (const CentralEntry& entry : m_central.Entries())
        named = named || (entry.localOffset >= 0 && entry.localOffset < first);
    m_evidence.leadIsJunk = !named && !NearlyLocalSignature(m_source, 0);
    m_map.Add(0, first, m_evidence.leadIsJunk ? StretchKind::Junk : StretchKind::Damaged);
}

// What follows the last entry: the central directory and end record, or what is left where they should be.
void EvidenceRecorder::Tail() {
    const std::int64_t size = m_source.Size();
    if (m_open) {
        const std::int64_t central =
            m_evidence.endFound ? FindSignature(m_source, m_open->offset + 4, size, kCentralHeaderSignature) : -1;
        Close(central >= 0 ? central : size);
    }
    m_evidence.lastEntryEnd = std::max<std::int64_t>(m_end, 0);
    const std::int64_t from = m_evidence.lastEntryEnd;
    if (from >= size)
        return;
    const std::int64_t central = FindSignature(m_source, from, std::min(size, from + 4), kCentralHeaderSignature);
    if (m_evidence.endFound) {
        const std::int64_t start =
            central >= 0 ? central : FindSignature(m_source, from, size, kCentralHeaderSignature);
        m_map.Add(from, start >= 0 ? start : from, StretchKind::Junk);
        m_map.Add(start >= 0 ? start : from, size, StretchKind::CentralDirectory);
        return;
    }
    if (central >= 0)
        m_evidence.tail = ArchiveTail::CentralHeaders;
    else
        m_evidence.tail = AllZeros(m_source, from, size) ? ArchiveTail::Zeros : ArchiveTail::Other;
    m_map.Add(from, size, central >= 0 ? StretchKind::CentralDirectory : StretchKind::Junk);
}

void EvidenceRecorder::Finish(const RecoverySummary& summary) {
    m_evidence.endFound = summary.endFound;
    const VolumeLayout* volumes = m_source.Volumes();
    for (const auto& [first, last] : summary.unreadable)
        if (volumes == nullptr || !WhereNoPartIs(*volumes, first, last))
            m_evidence.unreadable.emplace_back(first, last);
    for (const LostPart& part : summary.partsLost)
        m_evidence.missingParts.push_back(static_cast<int>(part.place) + 1);
    m_evidence.centralStated = m_central.StatedEntries();
    m_evidence.centralRead = m_central.Entries().size();
    Tail();
    Lead();
    Shifts();
    for (const auto& [first, last] : summary.unreadable)
        m_map.Add(first, last + 1, StretchKind::Unreadable);
    m_evidence.zeroedBlocks = m_zeros.Blocks();
    m_evidence.zeroedBytes = m_zeros.Bytes();
    m_evidence.firstZeroedAt = m_zeros.FirstAt();
    m_evidence.zeroedBlockSize =
        m_zeros.AllLarge() ? static_cast<int>(ZeroedBlocks::kLargeBlock) : static_cast<int>(ZeroedBlocks::kBlock);
}

} // namespace zr::recover
