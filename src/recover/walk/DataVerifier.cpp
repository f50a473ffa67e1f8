// Decoding reads the archive through its shared blocks; a stream may end early or run on past its stated size.
#include "recover/walk/DataVerifier.h"

#include "recover/correct/CrcCopyCheck.h"
#include "recover/crypt/DecryptorFactory.h"
#include "recover/decode/Crc32.h"
#include "recover/decode/Decoder.h"
#include "recover/io/SourceReader.h"
#include "recover/io/ThreadTime.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace zr::recover {

namespace {

constexpr std::size_t kInputBuffer = 256 * 1024;
constexpr std::size_t kOutputBuffer = 256 * 1024;
// The largest value serves as an unknown size, and Decode uses it as an overflow bound.
constexpr std::uint64_t kUnknown = std::numeric_limits<std::uint64_t>::max();

} // namespace

DataVerifier::DataVerifier(ByteSource& archive, ProgressMeter& meter, BlockCache* cache, SearchAllowance* searches)
    : m_archive(archive), m_meter(meter), m_cache(cache), m_searches(searches),
      m_input(BufferFor(archive, kInputBuffer)), m_output(kOutputBuffer) {}

void DataVerifier::Judge(const EntryHeader& header, const DecodeRun& run, EntryOutcome& outcome) {
    // The measured values are recorded first, whatever the verdict.
    outcome.crc = run.crc;
    outcome.uncompressedSize = run.produced;
    outcome.compressedSize = run.consumed;
    outcome.recordEnd = header.dataStart + static_cast<std::int64_t>(run.consumed);
    const bool headerStates = !header.SizesDeferred();
    const bool headerAgrees = headerStates && run.crc == header.fields.crc32 && run.produced == header.uncompressedSize;
    std::optional<DataDescriptorRecord> descriptor;
    if (header.HasDescriptorFlag())
        descriptor =
            DataDescriptor::Match(m_archive, outcome.recordEnd, run.crc, run.consumed, run.produced, header.zip64);
    std::optional<DataDescriptorRecord> describedCrc = descriptor;
    if (header.HasDescriptorFlag() && !descriptor)
        describedCrc = DataDescriptor::Stated(m_archive, outcome.recordEnd, run.consumed, run.produced, header.zip64);
    // A matched descriptor extends the record past the data.
    if (descriptor)
        outcome.recordEnd += static_cast<std::int64_t>(descriptor->length);
    const bool centralAgrees = header.central && run.crc == header.central->crc &&
                               run.produced == header.central->uncompressedSize &&
                               run.consumed == header.central->compressedSize;
    NoteCrcCopies(header, run, describedCrc, outcome);
    // A single agreeing record, whether header, descriptor or central directory, is enough.
    if (headerAgrees || descriptor || centralAgrees) {
        outcome.status = EntryStatus::Verified;
        outcome.extentKnown = true;
        return;
    }
    // The expectation comes from the first source available: header, stated descriptor, the
    // header's CRC alone, then the central directory.
    if (headerStates) {
        outcome.expectationKnown = true;
        outcome.expectedCrc = header.fields.crc32;
        outcome.expectedSize = header.uncompressedSize;
    } else if (auto stated =
                   DataDescriptor::Stated(m_archive, outcome.recordEnd, run.consumed, run.produced, header.zip64)) {
        outcome.expectationKnown = true;
        outcome.expectedCrc = stated->crc;
        outcome.expectedSize = stated->uncompressedSize;
    } else if (header.fields.crc32 != 0 && run.crc == header.fields.crc32) {
        // The header kept the CRC and left only the sizes to a descriptor that is gone.
        outcome.status = EntryStatus::Verified;
        outcome.extentKnown = true;
        return;
    } else if (header.central) {
        outcome.expectationKnown = true;
        outcome.expectedCrc = header.central->crc;
        outcome.expectedSize = header.central->uncompressedSize;
    } else {
        // Nothing states a CRC: the stream is complete but cannot be checked.
        outcome.status = EntryStatus::NotVerified;
        outcome.reason = EntryReason::NoChecksum;
        outcome.extentKnown = true;
        return;
    }
    // Example: expected size 100 and 100 produced with a wrong CRC gives CrcMismatch; 90 produced
    // gives SizeMismatch.
    outcome.reason = outcome.expectedSize != run.produced ? EntryReason::SizeMismatch : EntryReason::CrcMismatch;
}

void DataVerifier::JudgeAes(const EntryHeader& header, const DecodeRun& run, bool authentic, EntryOutcome& outcome) {
    const std::optional<AesExtra> aes = FindAesExtra(header);
    const bool deferred = header.SizesDeferred();
    // With sizes deferred and no central record, nothing is known, though the header's fields are
    // still copied.
    outcome.expectationKnown = !deferred || header.central;
    outcome.expectedCrc = deferred && header.central ? header.central->crc : header.fields.crc32;
    outcome.expectedSize = deferred && header.central ? header.central->uncompressedSize : header.uncompressedSize;
    // The record keeps the CRC-32 field as stated: zero in AE-2 entries, whose code alone checks them.
    outcome.crc = outcome.expectedCrc;
    outcome.uncompressedSize = run.produced;
    outcome.compressedSize = run.consumed;
    outcome.recordEnd = header.dataStart + static_cast<std::int64_t>(run.consumed);
    // Only AE-1 entries state a CRC-32 to compare.
    const bool crcStated = aes && aes->version == 1;
    // The authentication code is checked first, then size, then CRC.
    if (!authentic)
        outcome.reason = EntryReason::CodeMismatch;
    else if (!outcome.expectationKnown || run.produced != outcome.expectedSize)
        outcome.reason = EntryReason::SizeMismatch;
    else if (crcStated && run.crc != outcome.expectedCrc)
        outcome.reason = EntryReason::CrcMismatch;
    else
        outcome.status = EntryStatus::Verified;
    outcome.extentKnown = outcome.status == EntryStatus::Verified;
    // A verified entry is checked by code only when no CRC was stated.
    outcome.byCodeOnly = outcome.extentKnown && !crcStated;
}

// Only copies stated with the data's size are compared: a copy with the wrong size is not one flipped bit away.
void DataVerifier::NoteCrcCopies(const EntryHeader& header, const DecodeRun& run,
                                 const std::optional<DataDescriptorRecord>& descriptor, EntryOutcome& outcome) {
    std::vector<CrcCopy> copies;
    // Each record's copy counts only when its stated size equals the decoded size.
    if (!header.SizesDeferred() && header.uncompressedSize == run.produced)
        copies.push_back({RecordCopy::LocalHeader, header.fields.crc32});
    if (descriptor && descriptor->uncompressedSize == run.produced)
        copies.push_back({RecordCopy::DataDescriptor, descriptor->crc});
    if (header.central && header.central->uncompressedSize == run.produced)
        copies.push_back({RecordCopy::CentralDirectory, header.central->crc});
    outcome.crcCopy = CrcCopyCheck::Find(run.crc, copies);
}

DecodeRun DataVerifier::Decode(Decoder& decoder, ByteSource& source, std::int64_t dataStart, std::uint64_t firstRead,
                               std::uint64_t outputLimit, DecodedSink* sink, std::int64_t end, HeldBytes* held) {
    DecodeRun run;
    // Thread time is measured so a search allowance can be charged.
    const std::chrono::nanoseconds began = ThreadTime();
    // The stream may end early or run on beyond the size its header states; a little more than that is read first.
    // The archive's own bytes come from its shared blocks; corrected data lives in memory of its own.
    BlockCache* cache = &source == &m_archive ? m_cache : nullptr;
    // The first read is 64 bytes past firstRead and at least kSmallRead. The min keeps firstRead
    // at kUnknown from wrapping: kUnknown - 64 + 64 = kUnknown.
    SourceReader reader(source, dataStart, end, m_input, std::max(std::min(firstRead, kUnknown - 64) + 64, kSmallRead),
                        cache, cache != nullptr ? held : nullptr);
    Crc32 crc;
    while (true) {
        if (!m_meter.Running()) {
            run.stopped = true;
            break;
        }
        const auto in = reader.Available();
        // The decoder is told when the input it sees reaches the end.
        const bool last = reader.Position() + static_cast<std::int64_t>(in.size()) >= end;
        const DecodeStep step = decoder.Step(in, m_output, last);
        reader.Consume(step.consumed);
        // The decoder may give back bytes it read but did not use, so Position() stays exact.
        reader.Unread(step.unread);
        std::size_t keep = step.produced;
        // Output past the limit is cut off: with limit 1000, 900 produced and a step of 300, only
        // 100 are kept and the run fails as TooLong.
        if (run.produced + keep > outputLimit) {
            keep = static_cast<std::size_t>(outputLimit - run.produced);
            run.failure = EntryReason::TooLong;
        }
        const std::span<const std::uint8_t> piece(m_output.data(), keep);
        // Both the CRC and the sink see only the bytes kept.
        crc.Update(piece);
        if (sink != nullptr && keep > 0)
            sink->Write(piece);
        run.produced += keep;
        m_delivered = run.produced;
        m_meter.At(reader.Position());
        // A TooLong run stops before this step's state is recorded, so run.state keeps the
        // previous one.
        if (run.failure != EntryReason::None)
            break;
        run.state = step.state;
        if (step.state == DecodeState::Corrupt)
            run.failure = EntryReason::CorruptData;
        else if (step.state == DecodeState::TooMuchMemory)
            run.failure = EntryReason::TooMuchMemory;
        else if (step.state == DecodeState::More && step.consumed == 0 && step.produced == 0)
            run.failure = in.empty() ? EntryReason::CutOff : EntryReason::CorruptData; // no progress is possible
        if (step.state == DecodeState::End || run.failure != EntryReason::None)
            break;
    }
    // Consumed counts from dataStart to the reader's position after any unread bytes.
    run.consumed = static_cast<std::uint64_t>(reader.Position() - dataStart);
    run.crc = crc.Value();
    // Decoding the archive's own data earns searches their time; confirming a correction is part of a search.
    if (m_searches != nullptr && &source == &m_archive)
        m_searches->Decoded(ThreadTime() - began);
    return run;
}

} // namespace zr::recover
