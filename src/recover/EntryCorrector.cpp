// Which search fits an entry is read from its span: where the next ZIP signature lies after its data start,
// against the stated compressed size. A text-mode transfer moves that signature by about the number of line ends
// in the data; a flipped bit leaves it where the stated size puts it.
#include "recover/EntryCorrector.h"

#include "recover/BitFlipSearch.h"
#include "recover/DataDescriptor.h"
#include "recover/DecoderFactory.h"
#include "recover/TextTransferUndo.h"

#include <algorithm>
#include <span>

namespace zr::recover {

namespace {

// Extra bytes added to the read length past twice the stated compressed size, so that bytes just
// beyond a grown data span are still read.
constexpr std::size_t kSlack = 64;

// True when all four bytes fit inside bytes and read "PK" plus one of the ZIP record pairs: 3 4
// local header, 1 2 central directory header, 7 8 data descriptor, 5 6 end of central directory, 6
// 6 ZIP64 end record.
bool IsSignatureAt(std::span<const std::uint8_t> bytes, std::size_t at) {
    if (at + 4 > bytes.size() || bytes[at] != 'P' || bytes[at + 1] != 'K')
        return false;
    const std::uint8_t a = bytes[at + 2];
    const std::uint8_t b = bytes[at + 3];
    return (a == 3 && b == 4) || (a == 1 && b == 2) || (a == 7 && b == 8) || (a == 5 && b == 6) ||
           (a == 6 && b == 6);
}

// Counts CR LF pairs. Since CR and LF differ, pairs never overlap: "\r\n\r\n" counts 2 and
// "\r\r\n" counts 1.
std::size_t CountPairs(std::span<const std::uint8_t> bytes) {
    std::size_t pairs = 0;
    for (std::size_t at = 0; at + 1 < bytes.size(); ++at)
        pairs += bytes[at] == '\r' && bytes[at + 1] == '\n' ? 1 : 0;
    return pairs;
}

} // namespace

// The archive's bytes from the entry's header on; data: where the header as read puts the data start.
struct EntryCorrector::Span {
    // From the entry's header offset on, cut short where the file or the read ends.
    std::vector<std::uint8_t> bytes;
    std::size_t data = 0;
    // Empty when no signature follows within the bytes read.
    std::optional<std::size_t> signature; // the first one after the data start, relative to it

    // Everything read from the data start on, which may reach past the stated compressed size.
    std::span<const std::uint8_t> Data() const { return std::span<const std::uint8_t>(bytes).subspan(data); }
};

// Only stored and deflated data are searched; any other method gets no correction attempt.
bool EntryCorrector::Searchable(std::uint16_t method) {
    return method == kMethodStored || method == kMethodDeflate;
}

// Reads the entry's span once and finds the next signature in it. It tries undoing a text-mode
// transfer first, then a single bit flip. Both searches draw on one budget, so time spent on the
// first leaves less for the second.
CorrectionAttempt EntryCorrector::Correct(const EntryHeader& header, std::uint64_t compressedSize, std::uint32_t crc,
                                          std::uint64_t size) {
    CorrectionAttempt attempt;
    // An empty attempt (no correction, no note) means nothing was tried.
    if (!Searchable(header.fields.method) || compressedSize == 0 || compressedSize > kMaxData)
        return attempt;
    Span span;
    // The header's length as its own name and extra lengths state it, before any CRs a transfer
    // may have added.
    const auto headerLength = static_cast<std::size_t>(header.dataStart - header.offset);
    const std::int64_t available = m_source.Size() - header.offset;
    // LF to CR LF can at most double the data, since each byte gains at most one CR. Example:
    // header 46, compressed size 1000 gives 46 + 2000 + 64 = 2110 bytes, or less if the file ends
    // sooner.
    span.bytes.resize(static_cast<std::size_t>(
        std::min<std::uint64_t>(static_cast<std::uint64_t>(available), headerLength + 2 * compressedSize + kSlack)));
    try {
        // A short read near the end of the file shrinks bytes to what was actually read.
        span.bytes.resize(m_source.ReadAt(header.offset, span.bytes.data(), span.bytes.size()));
    } catch (const SourceReadError&) {
        return attempt;
    }
    // With no byte past the header there is no data to search.
    if (span.bytes.size() <= headerLength)
        return attempt;
    span.data = headerLength;
    const std::span<const std::uint8_t> data = span.Data();
    // The search starts at 1 because a signature at the data start itself would mean empty data,
    // and compressedSize is above 0 here.
    for (std::size_t at = 1; at < data.size() && !span.signature; ++at)
        if (IsSignatureAt(data, at))
            span.signature = at;

    SearchBudget budget(SearchBudget::kDefaultTime, SearchBudget::kDefaultTrials, m_running);
    std::optional<DataCorrection> found = UndoTextTransfer(header, span, budget, compressedSize, crc, size);
    const std::size_t sig = span.signature.value_or(SIZE_MAX);
    // A flipped bit keeps the length. The next signature must therefore sit right at the stated
    // size, or past a data descriptor of 12 to DataDescriptor::kMaxLength bytes, or nowhere.
    // Example: size 500 with a signature at 516 fits, and one at 530 fits only if the descriptor
    // bound allows 30.
    const bool flipFits = sig == SIZE_MAX || sig == compressedSize ||
                          (sig >= compressedSize + 12 && sig <= compressedSize + DataDescriptor::kMaxLength);
    // The bit search runs only when the transfer undo found nothing and the shared budget is
    // neither stopped nor at its bound.
    if (!found && flipFits && !budget.Stopped() && !budget.BoundHit())
        found = FlipBack(header, span, budget, compressedSize, crc, size);
    attempt.stopped = budget.Stopped();
    if (found)
        attempt.correction = std::make_shared<const DataCorrection>(std::move(*found));
    else if (budget.BoundHit())
        attempt.boundNote = "the correction search reached its bound of " + budget.Describe() + " for one entry";
    return attempt;
}

std::optional<DataCorrection> EntryCorrector::UndoTextTransfer(const EntryHeader& header, const Span& span,
                                                               SearchBudget& budget, std::uint64_t compressedSize,
                                                               std::uint32_t crc, std::uint64_t size) {
    // The header's own bytes: a line end in the fixed part leaves its fields unreadable; one in the name or the
    // extra area moves the data start by the CRs added there.
    const std::span<const std::uint8_t> all(span.bytes);
    // The first kLocalHeaderSize + 1 bytes are checked so that a pair whose CR ends the fixed part
    // is caught too.
    if (CountPairs(all.first(std::min<std::size_t>(kLocalHeaderSize + 1, all.size()))) > 0)
        return std::nullopt;
    // Walks the header's name and extra bytes as the file holds them. A CR followed by LF counts
    // as added and takes no place of its own. Example: span.data = 40 with one CR LF in the name
    // ends with start at 41.
    std::size_t start = kLocalHeaderSize;
    for (std::size_t taken = kLocalHeaderSize; taken < span.data && start < all.size(); ++start)
        taken += all[start] == '\r' && start + 1 < all.size() && all[start + 1] == '\n' ? 0 : 1;
    const std::span<const std::uint8_t> data = all.subspan(std::min(start, all.size()));
    const std::size_t sig = span.signature.value_or(SIZE_MAX);
    std::optional<TextTransfer> transfer;
    // Only the pairs before the next signature count, since bytes past it belong to another
    // record.
    const std::size_t pairs = CountPairs(data.first(std::min(sig, data.size())));
    // Data grew past its stated size (or no signature follows) and holds CR LF pairs, so CRs were
    // added. When the signature is before the stated size and an LF precedes it, CRs were removed.
    // A signature exactly at the stated size chooses neither.
    if (pairs > 0 && (sig == SIZE_MAX || sig > compressedSize))
        transfer = TextTransfer::LfToCrLf;
    else if (sig < compressedSize && std::count(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(sig), '\n') > 0)
        transfer = TextTransfer::CrLfToLf;
    if (!transfer)
        return std::nullopt;
    TextTransferUndo undo(budget);
    std::optional<TextTransferResult> undone = undo.Undo(data, *transfer, header.fields.method, compressedSize, crc, size);
    if (!undone)
        return std::nullopt;
    DataCorrection correction;
    correction.data = std::move(undone->data);
    // The archive offset where the corrected entry ends: the header as transferred plus the data
    // bytes the undo consumed.
    correction.spanEnd = header.offset + static_cast<std::int64_t>(start + undone->spanUsed);
    correction.description = *transfer == TextTransfer::LfToCrLf
                                 ? "undid a text-mode transfer (LF to CR LF): dropped " +
                                       std::to_string(undone->changed) + " CR bytes the transfer had added"
                                 : "undid a text-mode transfer (CR LF to LF): put back " +
                                       std::to_string(undone->changed) + " CR bytes the transfer had removed";
    return correction;
}

std::optional<DataCorrection> EntryCorrector::FlipBack(const EntryHeader& header, const Span& span,
                                                       SearchBudget& budget, std::uint64_t compressedSize,
                                                       std::uint32_t crc, std::uint64_t size) {
    const std::span<const std::uint8_t> data = span.Data();
    // The bit search needs the whole stated compressed size in hand.
    if (data.size() < compressedSize)
        return std::nullopt;
    BitFlipSearch search(budget);
    const std::optional<BitPosition> bit =
        search.Find(data.first(static_cast<std::size_t>(compressedSize)), header.fields.method, crc, size);
    if (!bit)
        return std::nullopt;
    DataCorrection correction;
    correction.data.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(compressedSize));
    // Toggles the found bit back in a copy of exactly compressedSize bytes.
    correction.data[static_cast<std::size_t>(bit->byte)] ^= static_cast<std::uint8_t>(1u << bit->bit);
    // A flip changes no length, so the entry still ends at the data start plus the stated size.
    correction.spanEnd = header.dataStart + static_cast<std::int64_t>(compressedSize);
    const std::int64_t offset = header.dataStart + static_cast<std::int64_t>(bit->byte);
    correction.description = "corrected one flipped bit: bit " + std::to_string(bit->bit) +
                             " (0 = lowest) of the byte at offset " + std::to_string(offset);
    return correction;
}

} // namespace zr::recover
