// Measuring an entry by decoding it: the stream's own end tells where the data ends.
#include "recover/walk/EntryMeasurer.h"

#include "recover/decode/DecoderFactory.h"
#include "recover/decode/StoredDecoder.h"
#include "recover/entry/LocalHeaderReader.h"
#include "recover/walk/LocalHeaderSearch.h"

#include <algorithm>
#include <limits>

namespace zr::recover {

namespace {

// Marks a size that is not known: passed as a decoder's expected size or output limit, it sets no
// bound.
constexpr std::uint64_t kUnknown = std::numeric_limits<std::uint64_t>::max();

} // namespace

// m_undecoded is built on m_search, and m_correction and m_encrypted on m_verifier, so those must
// be built first. The correction step stops whenever the meter stops running.
EntryMeasurer::EntryMeasurer(ByteSource& source, ProgressMeter& meter, PasswordKeeper* passwords, BlockCache* cache,
                             SearchAllowance* searches)
    : m_source(source), m_meter(meter), m_passwords(passwords), m_cache(cache), m_searches(searches),
      m_search(source, meter), m_verifier(source, meter, cache, searches),
      m_correction(
          source, m_verifier, [&meter] { return meter.Running(); }, searches),
      m_undecoded(source, m_search), m_encrypted(source, m_verifier, m_correction, m_undecoded, passwords) {}

EntryOutcome EntryMeasurer::Measure(const EntryHeader& header, DecodedSink* sink, bool locateOpaque, HeldBytes* held,
                                    bool full) {
    // Cleared first so that a read error below reports only what this entry handed to the sink.
    m_verifier.CutDelivered(0);
    try {
        if (header.Encrypted()) {
            // With no password known, the entry is only located, never decoded. full is passed on
            // as the permission to search for corrections.
            const Password* password = m_passwords != nullptr ? m_passwords->Get() : nullptr;
            return password != nullptr ? m_encrypted.Measure(header, *password, sink, locateOpaque, full)
                                       : m_undecoded.Measure(header, EntryReason::Encrypted, locateOpaque);
        }
        if (!HasDecoder(header.fields.method))
            return m_undecoded.Measure(header, EntryReason::NoDecoder, locateOpaque);
        // Stored data has no end marker of its own, so with sizes deferred its end must come from
        // a descriptor search.
        if (header.fields.method == kMethodStored && header.SizesDeferred())
            return StoredWithDescriptor(header, sink, held, full);
        return Decoded(header, sink, held, full);
    } catch (const SourceReadError&) {
        EntryOutcome outcome;
        outcome.dataStart = header.dataStart;
        outcome.reason = EntryReason::ReadError;
        outcome.decodedBytes = m_verifier.Delivered();
        return outcome;
    }
}

EntryOutcome EntryMeasurer::StoredWithDescriptor(const EntryHeader& header, DecodedSink* sink, HeldBytes* held,
                                                 bool full) {
    EntryOutcome outcome;
    outcome.dataStart = header.dataStart;
    // Passing true means a candidate descriptor must also match the data's CRC-32 and have equal
    // sizes.
    const DescriptorSearchResult found = m_search.Find(header.dataStart, true, header.zip64);
    if (found.stopped) {
        outcome.stopped = true;
        return outcome;
    }
    std::optional<DataDescriptorRecord> stated = found.descriptor;
    const std::int64_t available = m_source.Size() - header.dataStart;
    // The central directory's size is used only when it fits in the archive. For example, with a
    // 1000-byte archive and dataStart 100, a stated 950 exceeds the 900 available, so the data
    // runs to the next header instead.
    if (!stated && header.central && header.central->compressedSize <= static_cast<std::uint64_t>(available))
        stated = DataDescriptorRecord{header.central->crc, header.central->compressedSize,
                                      header.central->uncompressedSize, 0, false};
    const std::uint64_t length =
        stated ? stated->compressedSize : static_cast<std::uint64_t>(found.nextHeader - header.dataStart);
    // Without a stated size, the stored data is taken to run up to the first header after it, or
    // to the end of the archive.
    StoredDecoder decoder(length);
    const DecodeRun run =
        m_verifier.Decode(decoder, m_source, header.dataStart, length, length, sink, m_source.Size(), held);
    outcome.stopped = run.stopped;
    outcome.decodedBytes = run.produced;
    if (!stated) {
        // With no header after it, the data runs to the end of a cut archive.
        const EntryReason missing =
            found.nextHeader >= m_source.Size() ? EntryReason::CutOff : EntryReason::EndNotFound;
        outcome.reason = run.failure == EntryReason::None ? missing : run.failure;
        if (full)
            Correct(header, sink, outcome);
        return outcome;
    }
    outcome.expectationKnown = true;
    outcome.expectedCrc = stated->crc;
    outcome.expectedSize = stated->uncompressedSize;
    outcome.crc = run.crc;
    outcome.uncompressedSize = outcome.compressedSize = run.produced;
    // recordEnd covers the descriptor too. For example, dataStart 100, length 50 and a 16-byte
    // descriptor give 166. A size taken from the central directory has length 0, so the record
    // ends where the data does.
    if (run.state == DecodeState::End && run.crc == stated->crc) {
        outcome.status = EntryStatus::Verified;
        outcome.extentKnown = true;
        outcome.recordEnd = header.dataStart + static_cast<std::int64_t>(length + stated->length);
    } else {
        outcome.reason = run.failure == EntryReason::None ? EntryReason::CrcMismatch : run.failure;
        if (full)
            Correct(header, sink, outcome, stated->compressedSize);
    }
    return outcome;
}

EntryOutcome EntryMeasurer::Decoded(const EntryHeader& header, DecodedSink* sink, HeldBytes* held, bool full) {
    EntryOutcome outcome;
    outcome.dataStart = header.dataStart;
    const bool deferred = header.SizesDeferred();
    DecodeRun run;
    // With compressedSize 0 nothing is read. Judge still compares the empty output with the stated
    // CRC-32 and size.
    if (!deferred && header.compressedSize == 0) {
        run.state = DecodeState::End; // no data at all: an empty entry
    } else {
        // A stored decoder needs its input length. The other methods are given the uncompressed
        // size they should produce, or kUnknown when the sizes are deferred.
        const std::uint64_t known = deferred                                ? kUnknown
                                    : header.fields.method == kMethodStored ? header.compressedSize
                                                                            : header.uncompressedSize;
        const auto decoder = MakeDecoder(header.fields.method, known);
        // With deferred sizes the first read is small and later reads grow, because the compressed
        // length is not known.
        run = m_verifier.Decode(*decoder, m_source, header.dataStart,
                                deferred ? DataVerifier::kSmallRead : header.compressedSize,
                                deferred ? kUnknown : header.uncompressedSize, sink, m_source.Size(), held);
    }
    outcome.stopped = run.stopped;
    outcome.decodedBytes = run.produced;
    if (run.state != DecodeState::End) {
        outcome.reason = run.failure;
        if (run.failure == EntryReason::CorruptData)
            outcome.failedAt = header.dataStart + static_cast<std::int64_t>(run.consumed);
        // With sizes deferred, an expectation exists only when the central directory states one.
        if (!deferred || header.central) {
            outcome.expectationKnown = true;
            outcome.expectedCrc = deferred ? header.central->crc : header.fields.crc32;
            outcome.expectedSize = deferred ? header.central->uncompressedSize : header.uncompressedSize;
        }
        if (full)
            Correct(header, sink, outcome);
        return outcome;
    }
    m_verifier.Judge(header, run, outcome);
    // A correction search needs a known CRC-32 and size to aim at.
    if (full && outcome.status != EntryStatus::Verified && outcome.expectationKnown)
        Correct(header, sink, outcome);
    // Data that ends cleanly but has nothing to check against may have swallowed a following
    // entry.
    if (full && outcome.reason == EntryReason::NoChecksum)
        CutAtVerifiedHeader(header, outcome);
    return outcome;
}

// Returns the first local header in [from, to) whose entry verifies on its own. Headers that
// cannot be read, are implausible, have no decoder or are encrypted are skipped.
std::optional<std::int64_t> EntryMeasurer::VerifiedHeaderIn(std::int64_t from, std::int64_t to) {
    LocalHeaderSearch search(m_source, m_meter, from, to, m_cache);
    LocalHeaderReader reader(m_source);
    std::optional<std::int64_t> found;
    while (!found) {
        const std::optional<std::int64_t> offset = search.Next();
        if (!offset)
            break;
        EntryHeader inner;
        if (reader.Read(*offset, inner) != HeaderRead::Ok || !LocalHeaderReader::IsPlausible(inner) ||
            !HasDecoder(inner.fields.method) || inner.Encrypted())
            continue;
        // full is false here, so this measurement neither corrects nor calls CutAtVerifiedHeader,
        // and the search cannot recurse. It does reset the verifier's delivered count.
        if (Measure(inner, nullptr, false, nullptr, false).status == EntryStatus::Verified)
            found = offset;
    }
    return found;
}

void EntryMeasurer::CutAtVerifiedHeader(const EntryHeader& header, EntryOutcome& outcome) {
    // The search starts one byte past dataStart so the entry's own data start is not taken as an
    // inner header.
    const std::optional<std::int64_t> inner = VerifiedHeaderIn(header.dataStart + 1, outcome.recordEnd);
    if (!inner)
        return;
    // Decoded again up to that header only, to learn how much of the output came from before it.
    const auto decoder = MakeDecoder(header.fields.method, kUnknown);
    // Decoding stops at the inner header and sends nothing to a sink, so produced counts only the
    // output that comes from bytes before that header.
    const DecodeRun run =
        m_verifier.Decode(*decoder, m_source, header.dataStart, DataVerifier::kSmallRead, kUnknown, nullptr, *inner);
    outcome.stopped = run.stopped;
    outcome.status = EntryStatus::Damaged;
    outcome.reason = EntryReason::RunsIntoEntry;
    outcome.extentKnown = false;
    // The smaller count is kept, so the entry never claims more output than the first decoding
    // delivered.
    outcome.decodedBytes = std::min(outcome.decodedBytes, run.produced);
    // Also restores the count that the inner Measure calls set back to 0.
    m_verifier.CutDelivered(outcome.decodedBytes);
}

void EntryMeasurer::Correct(const EntryHeader& header, DecodedSink* sink, EntryOutcome& outcome,
                            std::uint64_t describedSize) {
    // A CRC-32 field one bit away from the data's: the flip is likelier there than in the data, and a search
    // would only find data to match a wrong value.
    if (outcome.stopped || !EntryCorrector::Searchable(header.fields.method) || outcome.crcCopy)
        return;
    // The compressed size comes from the local header, then the central directory, then
    // describedSize. describedSize is the size a found descriptor states, or 0 when the caller
    // gives none.
    const bool deferred = header.SizesDeferred();
    // Nothing stated before the data: the corrector looks for what a descriptor after it states (size 0).
    const std::uint64_t compressedSize = !deferred        ? header.compressedSize
                                         : header.central ? header.central->compressedSize
                                                          : describedSize;
    // No password is given and the check is treated as proven. When no size is expected, 0 is
    // passed as the expected size.
    m_correction.Correct(header, nullptr, compressedSize, outcome.expectationKnown ? outcome.expectedSize : 0, true,
                         sink, outcome);
}

} // namespace zr::recover
