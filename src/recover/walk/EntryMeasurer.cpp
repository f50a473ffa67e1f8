// Measuring an entry by decoding it: the stream's own end tells where the data ends.
#include "recover/walk/EntryMeasurer.h"

#include "format/MemorySource.h"
#include "recover/correct/CrcCopyCheck.h"
#include "recover/crypt/AesDecryptor.h"
#include "recover/crypt/DecryptingDecoder.h"
#include "recover/crypt/DecryptorFactory.h"
#include "recover/decode/Crc32.h"
#include "recover/decode/DecoderFactory.h"
#include "recover/decode/StoredDecoder.h"
#include "recover/entry/DataDescriptor.h"
#include "recover/entry/LocalHeaderReader.h"
#include "recover/io/SourceReader.h"
#include "recover/walk/LocalHeaderSearch.h"

#include <algorithm>
#include <array>
#include <limits>

namespace zr::recover {

namespace {

constexpr std::size_t kInputBuffer = 256 * 1024;
constexpr std::size_t kOutputBuffer = 256 * 1024;
constexpr std::uint64_t kSmallRead = 4096;
constexpr std::uint64_t kUnknown = std::numeric_limits<std::uint64_t>::max();

} // namespace

struct EntryMeasurer::Run {
    DecodeState state = DecodeState::More;
    EntryReason failure = EntryReason::None; // why decoding ended before the stream's end
    bool stopped = false;
    std::uint64_t consumed = 0;
    std::uint64_t produced = 0;
    std::uint32_t crc = 0;
};

EntryMeasurer::EntryMeasurer(ByteSource& source, ProgressMeter& meter, PasswordKeeper* passwords, BlockCache* cache)
    : m_source(source), m_meter(meter), m_passwords(passwords), m_cache(cache), m_search(source, meter),
      m_corrector(source, [&meter] { return meter.Running(); }), m_input(BufferFor(source, kInputBuffer)),
      m_output(kOutputBuffer) {}

EntryOutcome EntryMeasurer::Measure(const EntryHeader& header, DecodedSink* sink, bool locateOpaque, HeldBytes* held) {
    m_delivered = 0;
    try {
        if (header.Encrypted()) {
            const Password* password = m_passwords != nullptr ? m_passwords->Get() : nullptr;
            return password != nullptr ? Encrypted(header, *password, sink, locateOpaque)
                                       : Opaque(header, EntryReason::Encrypted, locateOpaque);
        }
        if (!HasDecoder(header.fields.method))
            return Opaque(header, EntryReason::NoDecoder, locateOpaque);
        if (header.fields.method == kMethodStored && header.SizesDeferred())
            return StoredWithDescriptor(header, sink, held);
        return Decoded(header, sink, held);
    } catch (const SourceReadError&) {
        EntryOutcome outcome;
        outcome.dataStart = header.dataStart;
        outcome.reason = EntryReason::ReadError;
        outcome.decodedBytes = m_delivered;
        return outcome;
    }
}

EntryOutcome EntryMeasurer::Try(const EntryHeader& header) {
    const bool inside = m_lookingInside;
    m_lookingInside = true;
    EntryOutcome outcome = Measure(header, nullptr, false);
    m_lookingInside = inside;
    return outcome;
}

EntryOutcome EntryMeasurer::Opaque(const EntryHeader& header, EntryReason reason, bool locate) {
    EntryOutcome outcome;
    outcome.status = EntryStatus::NotVerified;
    outcome.reason = reason;
    outcome.dataStart = header.dataStart;
    if (!locate)
        return outcome;
    if (!header.SizesDeferred()) {
        const std::int64_t end = m_source.Size();
        if (header.compressedSize > static_cast<std::uint64_t>(end - header.dataStart)) {
            outcome.status = EntryStatus::Damaged;
            outcome.reason = EntryReason::CutOff;
            return outcome;
        }
        outcome.extentKnown = true;
        outcome.compressedSize = header.compressedSize;
        outcome.crc = header.fields.crc32;
        outcome.uncompressedSize = header.uncompressedSize;
        outcome.recordEnd = header.dataStart + static_cast<std::int64_t>(header.compressedSize);
        // A writer that knew the sizes early may still leave the CRC to the descriptor.
        const auto stated = header.HasDescriptorFlag()
                                ? DataDescriptor::Stated(m_source, outcome.recordEnd, outcome.compressedSize,
                                                         outcome.uncompressedSize, header.zip64)
                                : std::nullopt;
        if (stated && DataDescriptor::SizesAgree(*stated, outcome.compressedSize, outcome.uncompressedSize)) {
            outcome.crc = stated->crc;
            outcome.recordEnd += static_cast<std::int64_t>(stated->length);
        }
        return outcome;
    }
    const DescriptorSearchResult found = m_search.Find(header.dataStart, false, header.zip64);
    outcome.stopped = found.stopped;
    if (found.descriptor) {
        outcome.extentKnown = true;
        outcome.compressedSize = found.descriptor->compressedSize;
        outcome.crc = found.descriptor->crc;
        outcome.uncompressedSize = found.descriptor->uncompressedSize;
        outcome.recordEnd = header.dataStart + static_cast<std::int64_t>(outcome.compressedSize) +
                            static_cast<std::int64_t>(found.descriptor->length);
    }
    return outcome;
}

EntryOutcome EntryMeasurer::StoredWithDescriptor(const EntryHeader& header, DecodedSink* sink, HeldBytes* held) {
    EntryOutcome outcome;
    outcome.dataStart = header.dataStart;
    const DescriptorSearchResult found = m_search.Find(header.dataStart, true, header.zip64);
    if (found.stopped) {
        outcome.stopped = true;
        return outcome;
    }
    std::optional<DataDescriptorRecord> stated = found.descriptor;
    const std::int64_t available = m_source.Size() - header.dataStart;
    if (!stated && header.central && header.central->compressedSize <= static_cast<std::uint64_t>(available))
        stated = DataDescriptorRecord{header.central->crc, header.central->compressedSize,
                                      header.central->uncompressedSize, 0, false};
    const std::uint64_t length =
        stated ? stated->compressedSize : static_cast<std::uint64_t>(found.nextHeader - header.dataStart);
    StoredDecoder decoder(length);
    const Run run = Decode(decoder, m_source, header.dataStart, length, length, sink, m_source.Size(), held);
    outcome.stopped = run.stopped;
    outcome.decodedBytes = run.produced;
    if (!stated) {
        // With no header after it, the data runs to the end of a cut archive.
        const EntryReason missing =
            found.nextHeader >= m_source.Size() ? EntryReason::CutOff : EntryReason::EndNotFound;
        outcome.reason = run.failure == EntryReason::None ? missing : run.failure;
        TryCorrection(header, sink, outcome);
        return outcome;
    }
    outcome.expectationKnown = true;
    outcome.expectedCrc = stated->crc;
    outcome.expectedSize = stated->uncompressedSize;
    outcome.crc = run.crc;
    outcome.uncompressedSize = outcome.compressedSize = run.produced;
    if (run.state == DecodeState::End && run.crc == stated->crc) {
        outcome.status = EntryStatus::Verified;
        outcome.extentKnown = true;
        outcome.recordEnd = header.dataStart + static_cast<std::int64_t>(length + stated->length);
    } else {
        outcome.reason = run.failure == EntryReason::None ? EntryReason::CrcMismatch : run.failure;
        TryCorrection(header, sink, outcome, stated->compressedSize);
    }
    return outcome;
}

EntryOutcome EntryMeasurer::Decoded(const EntryHeader& header, DecodedSink* sink, HeldBytes* held) {
    EntryOutcome outcome;
    outcome.dataStart = header.dataStart;
    const bool deferred = header.SizesDeferred();
    Run run;
    if (!deferred && header.compressedSize == 0) {
        run.state = DecodeState::End; // no data at all: an empty entry
    } else {
        const std::uint64_t known = deferred                                ? kUnknown
                                    : header.fields.method == kMethodStored ? header.compressedSize
                                                                            : header.uncompressedSize;
        const auto decoder = MakeDecoder(header.fields.method, known);
        run = Decode(*decoder, m_source, header.dataStart, deferred ? kSmallRead : header.compressedSize,
                     deferred ? kUnknown : header.uncompressedSize, sink, m_source.Size(), held);
    }
    outcome.stopped = run.stopped;
    outcome.decodedBytes = run.produced;
    if (run.state != DecodeState::End) {
        outcome.reason = run.failure;
        if (run.failure == EntryReason::CorruptData)
            outcome.failedAt = header.dataStart + static_cast<std::int64_t>(run.consumed);
        if (!deferred || header.central) {
            outcome.expectationKnown = true;
            outcome.expectedCrc = deferred ? header.central->crc : header.fields.crc32;
            outcome.expectedSize = deferred ? header.central->uncompressedSize : header.uncompressedSize;
        }
        TryCorrection(header, sink, outcome);
        return outcome;
    }
    Judge(header, run, outcome);
    if (outcome.status != EntryStatus::Verified && outcome.expectationKnown)
        TryCorrection(header, sink, outcome);
    if (outcome.reason == EntryReason::NoChecksum && !m_lookingInside)
        CutAtVerifiedHeader(header, outcome);
    return outcome;
}

EntryOutcome EntryMeasurer::Encrypted(const EntryHeader& header, const Password& password, DecodedSink* sink,
                                      bool locate) {
    const std::unique_ptr<Decryptor> decryptor = MakeDecryptor(header, password);
    const std::uint16_t method = PlainMethod(header);
    if (!decryptor)
        return Opaque(header, EntryReason::Encrypted, locate);
    if (!HasDecoder(method))
        return Opaque(header, EntryReason::NoDecoder, locate);
    const std::uint64_t stated = !header.SizesDeferred() ? header.compressedSize
                                 : header.central        ? header.central->compressedSize
                                                         : kUnknown;
    const std::uint64_t expectedSize = !header.SizesDeferred() ? header.uncompressedSize
                                       : header.central        ? header.central->uncompressedSize
                                                               : kUnknown;
    const std::size_t headerSize = decryptor->HeaderSize();
    const std::size_t overhead = headerSize + decryptor->TrailerSize();
    // Stored data and an authentication code need to know where the data ends; the other methods end themselves.
    if (stated == kUnknown && (method == kMethodStored || decryptor->TrailerSize() > 0))
        return Opaque(header, EntryReason::Encrypted, locate);
    std::array<std::uint8_t, 32> head{};
    if (m_source.ReadAt(header.dataStart, head.data(), headerSize) != headerSize || stated < overhead) {
        EntryOutcome outcome;
        outcome.dataStart = header.dataStart;
        outcome.reason = stated < overhead ? EntryReason::CorruptData : EntryReason::CutOff;
        return outcome;
    }
    if (!decryptor->Begin({head.data(), headerSize})) {
        // A failed check may come from CRs a text-mode transfer added to the header; once the password has opened
        // other entries, from a flipped bit of the header too.
        if (!m_lookingInside && stated != kUnknown && expectedSize != kUnknown) {
            EntryOutcome outcome;
            outcome.dataStart = header.dataStart;
            outcome.reason = EntryReason::WrongPassword;
            CorrectEncrypted(header, password, stated, expectedSize, sink, outcome,
                             m_passwords != nullptr && m_passwords->Proven());
            if (outcome.status == EntryStatus::Verified)
                return outcome;
        }
        return Opaque(header, EntryReason::WrongPassword, locate);
    }

    const std::int64_t payloadStart = header.dataStart + static_cast<std::int64_t>(headerSize);
    const std::uint64_t payload = stated == kUnknown ? kUnknown : stated - overhead;
    DecryptingDecoder decoder(*decryptor, MakeDecoder(method, method == kMethodStored ? payload : expectedSize));
    // The code covers exactly the stated payload, so an AES entry is read no further.
    const auto available = static_cast<std::uint64_t>(m_source.Size() - payloadStart);
    const std::int64_t end = decryptor->TrailerSize() > 0
                                 ? payloadStart + static_cast<std::int64_t>(std::min(payload, available))
                                 : m_source.Size();
    Run run =
        Decode(decoder, m_source, payloadStart, payload == kUnknown ? kSmallRead : payload, expectedSize, sink, end);
    bool authentic = false;
    if (run.state == DecodeState::End && decryptor->TrailerSize() > 0 && run.consumed == payload) {
        std::array<std::uint8_t, AesDecryptor::kCodeSize> code{};
        const std::int64_t at = payloadStart + static_cast<std::int64_t>(payload);
        authentic = m_source.ReadAt(at, code.data(), code.size()) == code.size() && decryptor->Authentic(code);
        run.consumed += code.size();
    }
    run.consumed += headerSize;

    EntryOutcome outcome;
    outcome.dataStart = header.dataStart;
    outcome.stopped = run.stopped;
    outcome.decodedBytes = run.produced;
    if (run.state == DecodeState::End) {
        if (header.fields.method == kMethodAes)
            JudgeAes(header, run, authentic, outcome);
        else
            Judge(header, run, outcome);
    } else {
        outcome.reason = run.failure;
        if (expectedSize != kUnknown) {
            outcome.expectationKnown = true;
            outcome.expectedCrc = header.SizesDeferred() ? header.central->crc : header.fields.crc32;
            outcome.expectedSize = expectedSize;
        }
    }
    if (outcome.status != EntryStatus::Verified && !outcome.stopped && !m_lookingInside && stated != kUnknown &&
        expectedSize != kUnknown)
        CorrectEncrypted(header, password, stated, expectedSize, sink, outcome);
    if (outcome.status == EntryStatus::Verified && m_passwords != nullptr)
        m_passwords->MarkProven();
    // A traditional check byte lets one wrong password in 256 through: until the password has opened an entry,
    // data that fails to decode and check is taken for a wrong password, and nothing of it is given out.
    if (outcome.status != EntryStatus::Verified && !outcome.stopped && !decryptor->CheckIsStrong() &&
        (m_passwords == nullptr || !m_passwords->Proven())) {
        m_delivered = 0;
        return Opaque(header, EntryReason::WrongPassword, locate);
    }
    return outcome;
}

void EntryMeasurer::CorrectEncrypted(const EntryHeader& header, const Password& password, std::uint64_t stated,
                                     std::uint64_t expectedSize, DecodedSink* sink, EntryOutcome& outcome,
                                     bool searchFlips) {
    const bool aes = header.fields.method == kMethodAes;
    const std::optional<AesExtra> extra = FindAesExtra(header);
    const std::uint32_t statedCrc = header.SizesDeferred() ? header.central->crc : header.fields.crc32;
    // AE-2 entries state no CRC-32: their code alone checks them.
    const std::optional<std::uint32_t> crc =
        !aes || (extra && extra->version == 1) ? std::optional<std::uint32_t>(statedCrc) : std::nullopt;
    const CorrectionAttempt attempt =
        m_corrector.CorrectEncrypted(header, password, stated, crc, expectedSize, searchFlips);
    outcome.stopped = attempt.stopped;
    outcome.searchNote = attempt.boundNote;
    const std::unique_ptr<Decryptor> decryptor = MakeDecryptor(header, password);
    if (!attempt.correction || !decryptor)
        return;
    const DataCorrection& correction = *attempt.correction;
    const std::span<const std::uint8_t> data(correction.data);
    const std::size_t headerSize = decryptor->HeaderSize();
    const std::size_t trailerSize = decryptor->TrailerSize();
    if (data.size() < headerSize + trailerSize || !decryptor->Begin(data.first(headerSize)))
        return;
    const std::uint64_t payload = data.size() - headerSize - trailerSize;
    const std::uint16_t method = PlainMethod(header);
    DecryptingDecoder decoder(*decryptor, MakeDecoder(method, method == kMethodStored ? payload : expectedSize));
    MemorySource corrected(correction.data);
    if (sink != nullptr)
        sink->Restart();
    const Run run = Decode(decoder, corrected, static_cast<std::int64_t>(headerSize), payload, expectedSize, sink,
                           static_cast<std::int64_t>(headerSize + payload));
    outcome.stopped = run.stopped;
    outcome.decodedBytes = run.produced;
    // The search checked the same; decrypted and decoded again by the engine's own decoder, it must still verify.
    if (run.state != DecodeState::End || run.consumed != payload || run.produced != expectedSize ||
        (crc && run.crc != *crc) || !decryptor->Authentic(data.last(trailerSize))) {
        outcome.decodedBytes = 0;
        return;
    }
    outcome.status = EntryStatus::Verified;
    outcome.reason = EntryReason::None;
    outcome.expectationKnown = true;
    outcome.expectedCrc = statedCrc;
    outcome.expectedSize = expectedSize;
    outcome.extentKnown = true;
    // An AES entry's record keeps its CRC-32 field as stated.
    outcome.crc = aes ? statedCrc : run.crc;
    outcome.uncompressedSize = run.produced;
    outcome.compressedSize = data.size();
    outcome.recordEnd = correction.spanEnd;
    outcome.byCodeOnly = !crc;
    outcome.correction = attempt.correction;
}

void EntryMeasurer::JudgeAes(const EntryHeader& header, const Run& run, bool authentic, EntryOutcome& outcome) {
    const std::optional<AesExtra> aes = FindAesExtra(header);
    const bool deferred = header.SizesDeferred();
    outcome.expectationKnown = !deferred || header.central;
    outcome.expectedCrc = deferred && header.central ? header.central->crc : header.fields.crc32;
    outcome.expectedSize = deferred && header.central ? header.central->uncompressedSize : header.uncompressedSize;
    // The record keeps the CRC-32 field as stated: zero in AE-2 entries, whose code alone checks them.
    outcome.crc = outcome.expectedCrc;
    outcome.uncompressedSize = run.produced;
    outcome.compressedSize = run.consumed;
    outcome.recordEnd = header.dataStart + static_cast<std::int64_t>(run.consumed);
    const bool crcStated = aes && aes->version == 1;
    if (!authentic)
        outcome.reason = EntryReason::CodeMismatch;
    else if (!outcome.expectationKnown || run.produced != outcome.expectedSize)
        outcome.reason = EntryReason::SizeMismatch;
    else if (crcStated && run.crc != outcome.expectedCrc)
        outcome.reason = EntryReason::CrcMismatch;
    else
        outcome.status = EntryStatus::Verified;
    outcome.extentKnown = outcome.status == EntryStatus::Verified;
    outcome.byCodeOnly = outcome.extentKnown && !crcStated;
}

std::optional<std::int64_t> EntryMeasurer::VerifiedHeaderIn(std::int64_t from, std::int64_t to) {
    LocalHeaderSearch search(m_source, m_meter, from, to, m_cache);
    LocalHeaderReader reader(m_source);
    m_lookingInside = true;
    std::optional<std::int64_t> found;
    while (!found) {
        const std::optional<std::int64_t> offset = search.Next();
        if (!offset)
            break;
        EntryHeader inner;
        if (reader.Read(*offset, inner) != HeaderRead::Ok || !LocalHeaderReader::IsPlausible(inner) ||
            !HasDecoder(inner.fields.method) || inner.Encrypted())
            continue;
        if (Measure(inner, nullptr, false).status == EntryStatus::Verified)
            found = offset;
    }
    m_lookingInside = false;
    return found;
}

void EntryMeasurer::CutAtVerifiedHeader(const EntryHeader& header, EntryOutcome& outcome) {
    const std::optional<std::int64_t> inner = VerifiedHeaderIn(header.dataStart + 1, outcome.recordEnd);
    if (!inner)
        return;
    // Decoded again up to that header only, to learn how much of the output came from before it.
    const auto decoder = MakeDecoder(header.fields.method, kUnknown);
    const Run run = Decode(*decoder, m_source, header.dataStart, kSmallRead, kUnknown, nullptr, *inner);
    outcome.stopped = run.stopped;
    outcome.status = EntryStatus::Damaged;
    outcome.reason = EntryReason::RunsIntoEntry;
    outcome.extentKnown = false;
    outcome.decodedBytes = std::min(outcome.decodedBytes, run.produced);
    m_delivered = outcome.decodedBytes;
}

void EntryMeasurer::TryCorrection(const EntryHeader& header, DecodedSink* sink, EntryOutcome& outcome,
                                  std::uint64_t describedSize) {
    // A CRC-32 field one bit away from the data's: the flip is likelier there than in the data, and a search
    // would only find data to match a wrong value.
    if (m_lookingInside || outcome.stopped || !EntryCorrector::Searchable(header.fields.method) ||
        !outcome.crcNote.empty())
        return;
    const bool deferred = header.SizesDeferred();
    // Nothing stated before the data: the corrector looks for what a descriptor after it states (size 0).
    const std::uint64_t compressedSize = !deferred        ? header.compressedSize
                                         : header.central ? header.central->compressedSize
                                                          : describedSize;
    const CorrectionAttempt attempt = m_corrector.Correct(header, compressedSize, outcome.expectedCrc,
                                                          outcome.expectationKnown ? outcome.expectedSize : 0);
    outcome.stopped = attempt.stopped;
    outcome.searchNote = attempt.boundNote;
    if (!attempt.correction)
        return;
    const DataCorrection& correction = *attempt.correction;
    MemorySource corrected(correction.data);
    if (sink != nullptr)
        sink->Restart();
    const std::uint64_t length = correction.data.size();
    const auto decoder =
        MakeDecoder(header.fields.method, header.fields.method == kMethodStored ? length : correction.size);
    const Run run = Decode(*decoder, corrected, 0, length, correction.size, sink, static_cast<std::int64_t>(length));
    outcome.stopped = run.stopped;
    outcome.decodedBytes = run.produced;
    // The search checked the same; decoded again by the engine's own decoder, it must still verify whole.
    if (run.state != DecodeState::End || run.consumed != length || run.crc != correction.crc ||
        run.produced != correction.size) {
        outcome.decodedBytes = 0;
        return;
    }
    outcome.expectedCrc = correction.crc;
    outcome.expectedSize = correction.size;
    outcome.status = EntryStatus::Verified;
    outcome.reason = EntryReason::None;
    outcome.extentKnown = true;
    outcome.crc = run.crc;
    outcome.uncompressedSize = run.produced;
    outcome.compressedSize = run.consumed;
    outcome.recordEnd = attempt.correction->spanEnd;
    outcome.correction = attempt.correction;
}

// Only copies stated with the data's size are compared: a copy with the wrong size is not one flipped bit away.
void EntryMeasurer::NoteCrcCopies(const EntryHeader& header, const Run& run,
                                  const std::optional<DataDescriptorRecord>& descriptor, EntryOutcome& outcome) {
    std::vector<CrcCopy> copies;
    if (!header.SizesDeferred() && header.uncompressedSize == run.produced)
        copies.push_back({"local header", header.fields.crc32});
    if (descriptor && descriptor->uncompressedSize == run.produced)
        copies.push_back({"data descriptor", descriptor->crc});
    if (header.central && header.central->uncompressedSize == run.produced)
        copies.push_back({"central directory", header.central->crc});
    outcome.crcNote = CrcCopyCheck::Note(run.crc, copies);
}

// The stream ended cleanly: compare with what the header or the descriptor after the data states.
void EntryMeasurer::Judge(const EntryHeader& header, const Run& run, EntryOutcome& outcome) {
    outcome.crc = run.crc;
    outcome.uncompressedSize = run.produced;
    outcome.compressedSize = run.consumed;
    outcome.recordEnd = header.dataStart + static_cast<std::int64_t>(run.consumed);
    const bool headerStates = !header.SizesDeferred();
    const bool headerAgrees = headerStates && run.crc == header.fields.crc32 && run.produced == header.uncompressedSize;
    std::optional<DataDescriptorRecord> descriptor;
    if (header.HasDescriptorFlag())
        descriptor =
            DataDescriptor::Match(m_source, outcome.recordEnd, run.crc, run.consumed, run.produced, header.zip64);
    std::optional<DataDescriptorRecord> describedCrc = descriptor;
    if (header.HasDescriptorFlag() && !descriptor)
        describedCrc = DataDescriptor::Stated(m_source, outcome.recordEnd, run.consumed, run.produced, header.zip64);
    if (descriptor)
        outcome.recordEnd += static_cast<std::int64_t>(descriptor->length);
    const bool centralAgrees = header.central && run.crc == header.central->crc &&
                               run.produced == header.central->uncompressedSize &&
                               run.consumed == header.central->compressedSize;
    NoteCrcCopies(header, run, describedCrc, outcome);
    if (headerAgrees || descriptor || centralAgrees) {
        outcome.status = EntryStatus::Verified;
        outcome.extentKnown = true;
        return;
    }
    if (headerStates) {
        outcome.expectationKnown = true;
        outcome.expectedCrc = header.fields.crc32;
        outcome.expectedSize = header.uncompressedSize;
    } else if (auto stated =
                   DataDescriptor::Stated(m_source, outcome.recordEnd, run.consumed, run.produced, header.zip64)) {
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
    outcome.reason = outcome.expectedSize != run.produced ? EntryReason::SizeMismatch : EntryReason::CrcMismatch;
}

EntryMeasurer::Run EntryMeasurer::Decode(Decoder& decoder, ByteSource& source, std::int64_t dataStart,
                                         std::uint64_t firstRead, std::uint64_t outputLimit, DecodedSink* sink,
                                         std::int64_t end, HeldBytes* held) {
    Run run;
    // The stream may end early or run on beyond the size its header states; a little more than that is read first.
    // The archive's own bytes come from its shared blocks; corrected data lives in memory of its own.
    BlockCache* cache = &source == &m_source ? m_cache : nullptr;
    SourceReader reader(source, dataStart, end, m_input, std::max(std::min(firstRead, kUnknown - 64) + 64, kSmallRead),
                        cache, cache != nullptr ? held : nullptr);
    Crc32 crc;
    while (true) {
        if (!m_meter.Running()) {
            run.stopped = true;
            break;
        }
        const auto in = reader.Available();
        const bool last = reader.Position() + static_cast<std::int64_t>(in.size()) >= end;
        const DecodeStep step = decoder.Step(in, m_output, last);
        reader.Consume(step.consumed);
        reader.Unread(step.unread);
        std::size_t keep = step.produced;
        if (run.produced + keep > outputLimit) {
            keep = static_cast<std::size_t>(outputLimit - run.produced);
            run.failure = EntryReason::TooLong;
        }
        const std::span<const std::uint8_t> piece(m_output.data(), keep);
        crc.Update(piece);
        if (sink != nullptr && keep > 0)
            sink->Write(piece);
        run.produced += keep;
        m_delivered = run.produced;
        m_meter.At(reader.Position());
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
    run.consumed = static_cast<std::uint64_t>(reader.Position() - dataStart);
    run.crc = crc.Value();
    return run;
}

} // namespace zr::recover
