// Plain and encrypted data differ only in the search and in the decryptor put before the decoder: a correction is
// confirmed the same way for both.
#include "recover/walk/CorrectionStep.h"

#include "format/MemorySource.h"
#include "recover/crypt/DecryptingDecoder.h"
#include "recover/crypt/DecryptorFactory.h"
#include "recover/decode/DecoderFactory.h"

#include <span>

namespace zr::recover {

void CorrectionStep::Correct(const EntryHeader& header, const Password* password, std::uint64_t compressedSize,
                             std::uint64_t size, bool searchFlips, DecodedSink* sink, EntryOutcome& outcome) {
    bool checkCrc = true;
    CorrectionAttempt attempt;
    if (password != nullptr) {
        const std::optional<AesExtra> extra = FindAesExtra(header);
        // AE-2 entries state no CRC-32: their code alone checks them.
        checkCrc = header.fields.method != kMethodAes || (extra && extra->version == 1);
        // With sizes deferred the central directory's CRC counts; otherwise the local header's
        // does.
        const std::uint32_t statedCrc = header.SizesDeferred() ? header.central->crc : header.fields.crc32;
        attempt = m_corrector.CorrectEncrypted(header, *password, compressedSize,
                                               checkCrc ? std::optional<std::uint32_t>(statedCrc) : std::nullopt, size,
                                               searchFlips);
    } else {
        // Plain data is searched against the CRC already expected in the outcome.
        attempt = m_corrector.Correct(header, compressedSize, outcome.expectedCrc, size);
    }
    // Search bookkeeping is copied even when no correction is found.
    outcome.stopped = attempt.stopped;
    outcome.searchBound = attempt.bound;
    outcome.searchCut = attempt.cut;
    if (attempt.correction)
        Confirm(header, password, attempt.correction, checkCrc, sink, outcome);
}

void CorrectionStep::Confirm(const EntryHeader& header, const Password* password,
                             const std::shared_ptr<const DataCorrection>& correction, bool checkCrc, DecodedSink* sink,
                             EntryOutcome& outcome) {
    const std::unique_ptr<Decryptor> decryptor = password != nullptr ? MakeDecryptor(header, *password) : nullptr;
    // If the password cannot make a decryptor, the outcome is left as it was.
    if (password != nullptr && !decryptor)
        return;
    const std::span<const std::uint8_t> data(correction->data);
    const std::size_t headerSize = decryptor ? decryptor->HeaderSize() : 0;
    const std::size_t trailerSize = decryptor ? decryptor->TrailerSize() : 0;
    if (data.size() < headerSize + trailerSize || (decryptor && !decryptor->Begin(data.first(headerSize))))
        return;
    // The decoded payload lies between the encryption header and the authentication trailer.
    const std::uint64_t payload = data.size() - headerSize - trailerSize;
    const std::uint16_t method = PlainMethod(header);
    // A stored entry's decoder is sized by the payload itself, any other by the correction's
    // uncompressed size.
    std::unique_ptr<Decoder> decoder = MakeDecoder(method, method == kMethodStored ? payload : correction->size);
    if (!decoder)
        return;
    // The wrapper decrypts before decoding.
    if (decryptor)
        decoder = std::make_unique<DecryptingDecoder>(*decryptor, std::move(decoder));
    MemorySource corrected(correction->data);
    // The sink starts over, so it holds only the corrected data.
    if (sink != nullptr)
        sink->Restart();
    const DecodeRun run = m_verifier.Decode(*decoder, corrected, static_cast<std::int64_t>(headerSize), payload,
                                            correction->size, sink, static_cast<std::int64_t>(headerSize + payload));
    outcome.stopped = run.stopped;
    outcome.decodedBytes = run.produced;
    // Decoding must end exactly at the payload's end with the expected size, CRC where checked,
    // and authentication code. Otherwise decodedBytes returns to 0 and nothing else changes.
    if (run.state != DecodeState::End || run.consumed != payload || run.produced != correction->size ||
        (checkCrc && run.crc != correction->crc) || (decryptor && !decryptor->Authentic(data.last(trailerSize)))) {
        outcome.decodedBytes = 0;
        return;
    }
    const bool aes = header.fields.method == kMethodAes;
    // An encrypted entry is recorded with the CRC-32 it states; an AES entry's record keeps that field as stated.
    const std::uint32_t recorded =
        decryptor ? (header.SizesDeferred() ? header.central->crc : header.fields.crc32) : correction->crc;
    outcome.status = EntryStatus::Verified;
    outcome.reason = EntryReason::None;
    outcome.expectationKnown = true;
    outcome.expectedCrc = recorded;
    outcome.expectedSize = correction->size;
    outcome.extentKnown = true;
    outcome.crc = aes ? recorded : run.crc;
    outcome.uncompressedSize = run.produced;
    // The compressed size covers the whole corrected data, header and trailer included.
    outcome.compressedSize = data.size();
    outcome.recordEnd = correction->spanEnd;
    outcome.byCodeOnly = !checkCrc;
    outcome.correction = correction;
}

} // namespace zr::recover
