// Data that failed its check against stated values: a search for what damaged it (plain or encrypted data), and a
// correction it finds decoded again, into the sink from its start, and taken only when it verifies.
#pragma once

#include "format/ByteSource.h"
#include "recover/Password.h"
#include "recover/correct/EntryCorrector.h"
#include "recover/entry/DataCorrection.h"
#include "recover/entry/EntryHeader.h"
#include "recover/entry/EntryOutcome.h"
#include "recover/io/DecodedSink.h"
#include "recover/walk/DataVerifier.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace zr::recover {

class CorrectionStep {
public:
    // running: false asks a search to stop. searches: the run's allowance; null for none.
    CorrectionStep(ByteSource& archive, DataVerifier& verifier, std::function<bool()> running,
                   SearchAllowance* searches = nullptr)
        : m_corrector(archive, std::move(running), searches), m_verifier(verifier) {}

    // password: null for plain data; for encrypted data, the one that opens it. compressedSize, size: as stated
    // (for plain data, a compressed size of 0 has the search look for a descriptor after the data; a size of 0, for
    // an unknown size). searchFlips: false looks for a text-mode transfer only (encrypted data).
    void Correct(const EntryHeader& header, const Password* password, std::uint64_t compressedSize, std::uint64_t size,
                 bool searchFlips, DecodedSink* sink, EntryOutcome& outcome);

    // The one confirmation of a correction: its data decrypted (with a password) and decoded to its size and, where
    // one is stated, its CRC-32, ending at its last byte, with an authentication code that matches; only then is
    // the outcome the corrected data's. checkCrc: false for AES entries without a CRC-32.
    void Confirm(const EntryHeader& header, const Password* password,
                 const std::shared_ptr<const DataCorrection>& correction, bool checkCrc, DecodedSink* sink,
                 EntryOutcome& outcome);

private:
    EntryCorrector m_corrector;
    DataVerifier& m_verifier;
};

} // namespace zr::recover
