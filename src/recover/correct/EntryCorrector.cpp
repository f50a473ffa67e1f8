// Which search fits an entry is read from its span: where the next ZIP signature lies after its data start,
// against the stated compressed size. A text-mode transfer moves that signature by about the number of line ends
// in the data; a flipped bit leaves it where the stated size puts it.
#include "recover/correct/EntryCorrector.h"

#include "format/Signatures.h"
#include "recover/correct/AddedCrDrop.h"
#include "recover/correct/BitFlipSearch.h"
#include "recover/correct/DecodeCheck.h"
#include "recover/correct/EncryptedFlipSearch.h"
#include "recover/correct/EncryptedTransferUndo.h"
#include "recover/correct/TextTransferHeader.h"
#include "recover/correct/TextTransferUndo.h"
#include "recover/decode/DecoderFactory.h"
#include "recover/entry/DataDescriptor.h"

#include <algorithm>
#include <array>
#include <span>

namespace zr::recover {

namespace {

constexpr std::size_t kSlack = 64;
// Data whose length nothing before it states is looked at up to this far, for a descriptor after it.
constexpr std::uint64_t kUnknownLength = 4u << 20;

bool IsSignatureAt(std::span<const std::uint8_t> bytes, std::size_t at) {
    // Most bytes are not a 'P': one compare turns them away.
    if (at + 4 > bytes.size() || bytes[at] != kSignatureFirstByte)
        return false;
    switch (ReadLe32(bytes.data() + at)) {
    case kLocalHeaderSignature:
    case kCentralHeaderSignature:
    case kDataDescriptorSignature:
    case kEndRecordSignature:
    case kZip64EndRecordSignature:
        return true;
    default:
        return false;
    }
}

std::size_t CountPairs(std::span<const std::uint8_t> bytes) {
    std::size_t pairs = 0;
    for (std::size_t at = 0; at + 1 < bytes.size(); ++at)
        pairs += bytes[at] == '\r' && bytes[at + 1] == '\n' ? 1 : 0;
    return pairs;
}

bool Fits(std::uint64_t compressedSize) {
    return compressedSize > 0 && compressedSize <= EntryCorrector::kMaxData;
}

// Data a text-mode transfer changed, given back: the damaged form reached spanEnd in the archive.
DataCorrection TransferUndone(std::vector<std::uint8_t> data, std::uint32_t crc, std::uint64_t size,
                              std::int64_t spanEnd, CorrectionKind kind, std::uint64_t crs) {
    DataCorrection correction;
    correction.crc = crc;
    correction.size = size;
    correction.data = std::move(data);
    correction.spanEnd = spanEnd;
    correction.change.kind = kind;
    correction.change.crs = crs;
    return correction;
}

SearchCut CutOf(const SearchBudget& budget) {
    return budget.NotBegun() ? SearchCut::NotSearched : budget.CutShort() ? SearchCut::CutShort : SearchCut::None;
}

} // namespace

// The bytes from a data start on, and the first ZIP signature after that start (relative to it).
struct EntryCorrector::SpanView {
    std::span<const std::uint8_t> bytes;
    std::int64_t start = 0;
    std::optional<std::size_t> signature;
};

// The archive's bytes from the entry's header on.
struct EntryCorrector::Span {
    using View = SpanView;

    std::vector<std::uint8_t> bytes;

    View At(std::int64_t headerOffset, std::int64_t dataStart) const {
        View view;
        view.start = dataStart;
        const auto from = static_cast<std::size_t>(dataStart - headerOffset);
        view.bytes = std::span<const std::uint8_t>(bytes).subspan(std::min(from, bytes.size()));
        for (std::size_t at = 1; at < view.bytes.size() && !view.signature; ++at)
            if (IsSignatureAt(view.bytes, at))
                view.signature = at;
        return view;
    }
};

bool EntryCorrector::Searchable(std::uint16_t method) {
    return method == kMethodStored || method == kMethodDeflate || method == kMethodDeflate64 ||
           method == kMethodBzip2 || method == kMethodLzma || method == kMethodXz || method == kMethodZstd;
}

CorrectionAttempt EntryCorrector::Correct(const EntryHeader& header, std::uint64_t compressedSize, std::uint32_t crc,
                                          std::uint64_t size) {
    CorrectionAttempt attempt;
    if (!Searchable(header.fields.method))
        return attempt;
    SearchBudget budget(m_searches, m_running);
    Span span;
    Stated stated{compressedSize, crc, size};
    // The header's own bytes may have gained CRs: its fields then read right only without them.
    Stated text = stated;
    std::int64_t textStart = header.dataStart;
    try {
        EntryHeader undone;
        if (TextTransferHeader::Read(m_source, header.offset, undone)) {
            textStart = undone.dataStart;
            if (!undone.SizesDeferred())
                text = {undone.compressedSize, undone.fields.crc32, undone.uncompressedSize};
        }
        const std::uint64_t known = std::max(stated.compressedSize, text.compressedSize);
        const std::uint64_t longest = known == 0 ? kUnknownLength : std::min(known, kMaxData);
        const auto before = static_cast<std::uint64_t>(textStart - header.offset);
        span.bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(
            static_cast<std::uint64_t>(m_source.Size() - header.offset), before + 2 * longest + kSlack)));
        span.bytes.resize(m_source.ReadAt(header.offset, span.bytes.data(), span.bytes.size()));
    } catch (const SourceReadError&) {
        return attempt;
    }
    if (text.compressedSize == 0 && header.SizesDeferred()) {
        const std::optional<Stated> described = TextTransferDescriptor(span.At(header.offset, textStart));
        if (!described)
            return attempt;
        text = *described;
    }
    // Dropping every added CR, and reading the data where the header's CRs moved it, take one decoding each: they
    // are tried whatever the run's searches have spent.
    const Span::View textData = span.At(header.offset, textStart);
    std::optional<DataCorrection> found;
    if (Fits(text.compressedSize))
        found = DropAddedCrs(header, textData, text);
    if (!found && textStart != header.dataStart && Fits(text.compressedSize))
        found = MovedByHeader(header, textData, text);
    const bool transferSearchable = header.fields.method == kMethodStored || header.fields.method == kMethodDeflate;
    if (!found && transferSearchable && Fits(text.compressedSize) && !budget.NotBegun())
        found = UndoTextTransfer(header, textData, budget, text);
    const Span::View data = span.At(header.offset, header.dataStart);
    const std::size_t sig = data.signature.value_or(SIZE_MAX);
    const bool flipFits = sig == SIZE_MAX || sig == compressedSize ||
                          (sig >= compressedSize + 12 && sig <= compressedSize + DataDescriptor::kMaxLength);
    if (!found && Fits(compressedSize) && flipFits && !budget.Stopped() && !budget.BoundHit() && !budget.CutShort())
        found = FlipBack(header, data.bytes, budget, stated);
    attempt.stopped = budget.Stopped();
    attempt.cut = found ? SearchCut::None : CutOf(budget);
    if (found)
        attempt.correction = std::make_shared<const DataCorrection>(std::move(*found));
    else if (budget.BoundHit())
        attempt.bound = budget.Bound();
    return attempt;
}

CorrectionAttempt EntryCorrector::CorrectEncrypted(const EntryHeader& header, const Password& password,
                                                   std::uint64_t compressedSize, std::optional<std::uint32_t> crc,
                                                   std::uint64_t size, bool searchFlips) {
    CorrectionAttempt attempt;
    if (!Fits(compressedSize) || static_cast<std::uint64_t>(m_source.Size() - header.dataStart) < compressedSize)
        return attempt;
    SearchBudget budget(m_searches, m_running);
    attempt.cut = CutOf(budget);
    if (budget.NotBegun())
        return attempt;
    if (std::optional<DataCorrection> undone =
            UndoEncryptedTransfer(header, password, compressedSize, crc, size, budget)) {
        attempt.correction = std::make_shared<const DataCorrection>(std::move(*undone));
        return attempt;
    }
    if (!searchFlips)
        return attempt;
    // Read only now: a wrong password fails every entry's check and comes this far for each of them.
    DataCorrection correction;
    correction.data.resize(static_cast<std::size_t>(compressedSize));
    try {
        if (m_source.ReadAt(header.dataStart, correction.data.data(), correction.data.size()) != correction.data.size())
            return attempt;
    } catch (const SourceReadError&) {
        return attempt;
    }
    const std::optional<BitPosition> bit =
        EncryptedFlipSearch(budget).Find(header, password, correction.data, crc, size);
    attempt.stopped = budget.Stopped();
    attempt.cut = bit ? SearchCut::None : CutOf(budget);
    if (!bit) {
        if (budget.BoundHit())
            attempt.bound = budget.Bound();
        return attempt;
    }
    correction.data[static_cast<std::size_t>(bit->byte)] ^= static_cast<std::uint8_t>(1u << bit->bit);
    correction.crc = crc.value_or(0);
    correction.size = size;
    correction.spanEnd = header.dataStart + static_cast<std::int64_t>(compressedSize);
    correction.change = {CorrectionKind::FlippedEncryptedBit, header.dataStart + static_cast<std::int64_t>(bit->byte),
                         bit->bit};
    attempt.correction = std::make_shared<const DataCorrection>(std::move(correction));
    return attempt;
}

// The next record begins later than the stated length puts it, by the CRs a transfer added to the data (and maybe to
// the header before it).
std::optional<DataCorrection> EntryCorrector::UndoEncryptedTransfer(const EntryHeader& header, const Password& password,
                                                                    std::uint64_t length,
                                                                    std::optional<std::uint32_t> crc,
                                                                    std::uint64_t size, SearchBudget& budget) {
    Span span;
    std::int64_t textStart = header.dataStart;
    try {
        // Data that ends where stated, at a record's signature, was not lengthened: nothing more is read (a wrong
        // password fails every entry's check, and each would read twice its length for nothing).
        std::array<std::uint8_t, 4> end{};
        if (m_source.ReadAt(header.dataStart + static_cast<std::int64_t>(length), end.data(), end.size()) ==
                end.size() &&
            IsSignatureAt(end, 0))
            return std::nullopt;
        EntryHeader undone;
        if (TextTransferHeader::Read(m_source, header.offset, undone))
            textStart = undone.dataStart;
        const auto before = static_cast<std::uint64_t>(textStart - header.offset);
        span.bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(
            static_cast<std::uint64_t>(m_source.Size() - header.offset), before + 2 * length + kSlack)));
        span.bytes.resize(m_source.ReadAt(header.offset, span.bytes.data(), span.bytes.size()));
    } catch (const SourceReadError&) {
        return std::nullopt;
    }
    const SpanView view = span.At(header.offset, textStart);
    if (!view.signature || *view.signature <= length)
        return std::nullopt;
    std::optional<std::vector<std::uint8_t>> data =
        EncryptedTransferUndo(budget).Undo(header, password, view.bytes.first(*view.signature), length, crc, size);
    if (!data)
        return std::nullopt;
    DataCorrection correction;
    correction.data = std::move(*data);
    correction.crc = crc.value_or(0);
    correction.size = size;
    correction.spanEnd = textStart + static_cast<std::int64_t>(*view.signature);
    correction.change.kind = CorrectionKind::AddedCrsDropped;
    correction.change.crs = *view.signature - length + static_cast<std::uint64_t>(textStart - header.dataStart);
    return correction;
}

// A descriptor after data that gained CRs: its signature, then CRC-32 and sizes that may have gained CRs too.
std::optional<EntryCorrector::Stated> EntryCorrector::TextTransferDescriptor(const SpanView& view) {
    std::size_t at = 0;
    for (at = 0; at + 4 <= view.bytes.size(); ++at)
        if (HasSignature(view.bytes.subspan(at), kDataDescriptorSignature))
            break;
    std::array<std::uint8_t, 12> fields{};
    std::size_t got = 0;
    for (std::size_t i = at + 4; i < view.bytes.size() && got < fields.size(); ++i)
        if (!(view.bytes[i] == '\r' && i + 1 < view.bytes.size() && view.bytes[i + 1] == '\n'))
            fields[got++] = view.bytes[i];
    if (got < fields.size())
        return std::nullopt;
    const auto word = [&](std::size_t i) {
        return static_cast<std::uint32_t>(fields[i] | fields[i + 1] << 8 | fields[i + 2] << 16 |
                                          static_cast<std::uint32_t>(fields[i + 3]) << 24);
    };
    return Stated{word(4), word(0), word(8)};
}

// The span is longer than stated and holds CR LF pairs: the transfer may have turned every LF into CR LF.
std::optional<DataCorrection> EntryCorrector::DropAddedCrs(const EntryHeader& header, const SpanView& view,
                                                           const Stated& stated) {
    const std::size_t end = std::min(view.signature.value_or(SIZE_MAX), view.bytes.size());
    if (end <= stated.compressedSize)
        return std::nullopt;
    std::optional<AddedCrsDropped> undone = AddedCrDrop::Undo(view.bytes.first(end), stated.compressedSize);
    if (!undone || !DecodeCheck::Verifies(undone->data, header.fields.method, stated.crc, stated.size))
        return std::nullopt;
    return TransferUndone(std::move(undone->data), stated.crc, stated.size,
                          view.start + static_cast<std::int64_t>(undone->spanUsed), CorrectionKind::AddedCrsDropped,
                          undone->dropped);
}

std::optional<DataCorrection> EntryCorrector::UndoTextTransfer(const EntryHeader& header, const SpanView& view,
                                                               SearchBudget& budget, const Stated& stated) {
    const std::span<const std::uint8_t> data = view.bytes;
    const std::size_t sig = view.signature.value_or(SIZE_MAX);
    std::optional<TextTransfer> transfer;
    const std::size_t pairs = CountPairs(data.first(std::min(sig, data.size())));
    if (pairs > 0 && (sig == SIZE_MAX || sig > stated.compressedSize))
        transfer = TextTransfer::LfToCrLf;
    else if (sig < stated.compressedSize &&
             std::count(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(sig), '\n') > 0)
        transfer = TextTransfer::CrLfToLf;
    if (!transfer)
        return std::nullopt;
    TextTransferUndo undo(budget);
    std::optional<TextTransferResult> undone =
        undo.Undo(data, *transfer, header.fields.method, stated.compressedSize, stated.crc, stated.size,
                  header.fields.method == kMethodStored ? view.signature : std::nullopt);
    if (!undone)
        return std::nullopt;
    return TransferUndone(
        std::move(undone->data), stated.crc, stated.size, view.start + static_cast<std::int64_t>(undone->spanUsed),
        *transfer == TextTransfer::LfToCrLf ? CorrectionKind::AddedCrsDropped : CorrectionKind::RemovedCrsRestored,
        undone->changed);
}

// Data without a LF of its own is not changed by the transfer, only moved by the CRs its header gained.
std::optional<DataCorrection> EntryCorrector::MovedByHeader(const EntryHeader& header, const SpanView& view,
                                                            const Stated& stated) {
    if (view.bytes.size() < stated.compressedSize)
        return std::nullopt;
    const std::span<const std::uint8_t> data = view.bytes.first(static_cast<std::size_t>(stated.compressedSize));
    if (!DecodeCheck::Verifies(data, header.fields.method, stated.crc, stated.size))
        return std::nullopt;
    DataCorrection correction;
    correction.crc = stated.crc;
    correction.size = stated.size;
    correction.data.assign(data.begin(), data.end());
    correction.spanEnd = view.start + static_cast<std::int64_t>(data.size());
    correction.change.kind = CorrectionKind::HeaderCrsDropped;
    correction.change.crs = static_cast<std::uint64_t>(view.start - header.dataStart);
    return correction;
}

std::optional<DataCorrection> EntryCorrector::FlipBack(const EntryHeader& header, std::span<const std::uint8_t> data,
                                                       SearchBudget& budget, const Stated& stated) {
    const std::uint64_t compressedSize = stated.compressedSize;
    if (data.size() < compressedSize)
        return std::nullopt;
    BitFlipSearch search(budget);
    const std::optional<BitPosition> bit = search.Find(data.first(static_cast<std::size_t>(compressedSize)),
                                                       header.fields.method, stated.crc, stated.size);
    if (!bit)
        return std::nullopt;
    DataCorrection correction;
    correction.crc = stated.crc;
    correction.size = stated.size;
    correction.data.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(compressedSize));
    correction.data[static_cast<std::size_t>(bit->byte)] ^= static_cast<std::uint8_t>(1u << bit->bit);
    correction.spanEnd = header.dataStart + static_cast<std::int64_t>(compressedSize);
    correction.change = {CorrectionKind::FlippedBit, header.dataStart + static_cast<std::int64_t>(bit->byte), bit->bit};
    return correction;
}

} // namespace zr::recover
