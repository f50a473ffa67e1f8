// Stored data and an authentication code need the data's stated length; other methods end by themselves.
#include "recover/walk/EncryptedMeasurer.h"

#include "recover/crypt/AesDecryptor.h"
#include "recover/crypt/DecryptingDecoder.h"
#include "recover/crypt/DecryptorFactory.h"
#include "recover/decode/DecoderFactory.h"

#include <algorithm>
#include <array>
#include <limits>

namespace zr::recover {

namespace {

constexpr std::uint64_t kUnknown = std::numeric_limits<std::uint64_t>::max();

} // namespace

EntryOutcome EncryptedMeasurer::Measure(const EntryHeader& header, const Password& password, DecodedSink* sink,
                                        bool locate, bool correct) {
    const std::unique_ptr<Decryptor> decryptor = MakeDecryptor(header, password);
    const std::uint16_t method = PlainMethod(header);
    if (!decryptor)
        return m_undecoded.Measure(header, EntryReason::Encrypted, locate);
    if (!HasDecoder(method))
        return m_undecoded.Measure(header, EntryReason::NoDecoder, locate);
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
        return m_undecoded.Measure(header, EntryReason::Encrypted, locate);
    std::array<std::uint8_t, 32> head{};
    if (m_archive.ReadAt(header.dataStart, head.data(), headerSize) != headerSize || stated < overhead) {
        EntryOutcome outcome;
        outcome.dataStart = header.dataStart;
        outcome.reason = stated < overhead ? EntryReason::CorruptData : EntryReason::CutOff;
        return outcome;
    }
    if (!decryptor->Begin({head.data(), headerSize})) {
        // A failed check may come from CRs a text-mode transfer added to the header; once the password has opened
        // other entries, from a flipped bit of the header too.
        if (correct && stated != kUnknown && expectedSize != kUnknown) {
            EntryOutcome outcome;
            outcome.dataStart = header.dataStart;
            outcome.reason = EntryReason::WrongPassword;
            m_correction.Correct(header, &password, stated, expectedSize,
                                 m_passwords != nullptr && m_passwords->Proven(), sink, outcome);
            if (outcome.status == EntryStatus::Verified)
                return outcome;
        }
        return m_undecoded.Measure(header, EntryReason::WrongPassword, locate);
    }

    const std::int64_t payloadStart = header.dataStart + static_cast<std::int64_t>(headerSize);
    const std::uint64_t payload = stated == kUnknown ? kUnknown : stated - overhead;
    DecryptingDecoder decoder(*decryptor, MakeDecoder(method, method == kMethodStored ? payload : expectedSize));
    // The code covers exactly the stated payload, so an AES entry is read no further.
    const auto available = static_cast<std::uint64_t>(m_archive.Size() - payloadStart);
    const std::int64_t end = decryptor->TrailerSize() > 0
                                 ? payloadStart + static_cast<std::int64_t>(std::min(payload, available))
                                 : m_archive.Size();
    DecodeRun run =
        m_verifier.Decode(decoder, m_archive, payloadStart, payload == kUnknown ? DataVerifier::kSmallRead : payload,
                          expectedSize, sink, end);
    bool authentic = false;
    if (run.state == DecodeState::End && decryptor->TrailerSize() > 0 && run.consumed == payload) {
        std::array<std::uint8_t, AesDecryptor::kCodeSize> code{};
        const std::int64_t at = payloadStart + static_cast<std::int64_t>(payload);
        authentic = m_archive.ReadAt(at, code.data(), code.size()) == code.size() && decryptor->Authentic(code);
        run.consumed += code.size();
    }
    run.consumed += headerSize;

    EntryOutcome outcome;
    outcome.dataStart = header.dataStart;
    outcome.stopped = run.stopped;
    outcome.decodedBytes = run.produced;
    if (run.state == DecodeState::End) {
        if (header.fields.method == kMethodAes)
            DataVerifier::JudgeAes(header, run, authentic, outcome);
        else
            m_verifier.Judge(header, run, outcome);
    } else {
        outcome.reason = run.failure;
        if (expectedSize != kUnknown) {
            outcome.expectationKnown = true;
            outcome.expectedCrc = header.SizesDeferred() ? header.central->crc : header.fields.crc32;
            outcome.expectedSize = expectedSize;
        }
    }
    if (outcome.status != EntryStatus::Verified && !outcome.stopped && correct && stated != kUnknown &&
        expectedSize != kUnknown)
        m_correction.Correct(header, &password, stated, expectedSize, true, sink, outcome);
    if (outcome.status == EntryStatus::Verified && m_passwords != nullptr)
        m_passwords->MarkProven();
    // A traditional check byte lets one wrong password in 256 through: until the password has opened an entry,
    // data that fails to decode and check is taken for a wrong password, and nothing of it is given out.
    if (outcome.status != EntryStatus::Verified && !outcome.stopped && !decryptor->CheckIsStrong() &&
        (m_passwords == nullptr || !m_passwords->Proven())) {
        m_verifier.CutDelivered(0);
        return m_undecoded.Measure(header, EntryReason::WrongPassword, locate);
    }
    return outcome;
}

} // namespace zr::recover
