// Decodes one entry from its data start and checks it: the CRC-32 and length of the decoded data against the
// header, or against the data descriptor when the header defers to one. Decoded bytes may go to a sink.
#pragma once

#include "format/ByteSource.h"
#include "recover/PasswordKeeper.h"
#include "recover/entry/EntryHeader.h"
#include "recover/entry/EntryOutcome.h"
#include "recover/io/BlockCache.h"
#include "recover/io/DecodedSink.h"
#include "recover/io/HeldBytes.h"
#include "recover/io/ProgressMeter.h"
#include "recover/walk/CorrectionStep.h"
#include "recover/walk/DataVerifier.h"
#include "recover/walk/DescriptorSearch.h"
#include "recover/walk/EncryptedMeasurer.h"
#include "recover/walk/UndecodedExtent.h"

#include <cstdint>
#include <optional>

namespace zr::recover {

class EntryMeasurer {
public:
    // passwords: opens encrypted entries; without it (or a password in it) they are not decoded. cache: the shared
    // blocks of source, that entries' data is taken from; may be null. searches: the run's allowance for
    // correction and salvage searches; null for none.
    EntryMeasurer(ByteSource& source, ProgressMeter& meter, PasswordKeeper* passwords = nullptr,
                  BlockCache* cache = nullptr, SearchAllowance* searches = nullptr);

    // sink: receives the decoded bytes (the decodable prefix of damaged data too); may be null.
    // locateOpaque: find the extent of entries that are not decoded (encrypted, no decoder).
    // held: keeps the entry's bytes as they are read for decoding, so they need not be read again; may be null.
    // Raises RecoverFailure when a sink fails.
    EntryOutcome Measure(const EntryHeader& header, DecodedSink* sink, bool locateOpaque, HeldBytes* held = nullptr) {
        return Measure(header, sink, locateOpaque, held, true);
    }
    // Measures without a sink and without searching for corrections: a quick trial of one reading of a header.
    EntryOutcome Try(const EntryHeader& header) { return Measure(header, nullptr, false, nullptr, false); }
    // The archive it reads, and whether the run goes on, for work that follows a measurement.
    ByteSource& Source() { return m_source; }
    bool Running() const { return m_meter.Running(); }
    SearchAllowance* Searches() const { return m_searches; }

private:
    // full: search for corrections, and cut an unchecked stream at a verified entry inside it; false for headers
    // on trial and for headers inside another entry's data.
    EntryOutcome Measure(const EntryHeader& header, DecodedSink* sink, bool locateOpaque, HeldBytes* held, bool full);
    EntryOutcome StoredWithDescriptor(const EntryHeader& header, DecodedSink* sink, HeldBytes* held, bool full);
    EntryOutcome Decoded(const EntryHeader& header, DecodedSink* sink, HeldBytes* held, bool full);
    // The first local header inside [from, to) whose own entry verifies, if any.
    std::optional<std::int64_t> VerifiedHeaderIn(std::int64_t from, std::int64_t to);
    // An unchecked stream that runs over a verified entry is cut where that entry begins.
    void CutAtVerifiedHeader(const EntryHeader& header, EntryOutcome& outcome);
    // Data that failed its check against stated values, unless a CRC-32 field one bit away from the data's explains
    // the failure. describedSize: the compressed size a descriptor after the data states, 0 when none was found.
    void Correct(const EntryHeader& header, DecodedSink* sink, EntryOutcome& outcome, std::uint64_t describedSize = 0);

    ByteSource& m_source;
    ProgressMeter& m_meter;
    PasswordKeeper* m_passwords;
    BlockCache* m_cache;
    SearchAllowance* m_searches;
    DescriptorSearch m_search;
    DataVerifier m_verifier;
    CorrectionStep m_correction;
    UndecodedExtent m_undecoded;
    EncryptedMeasurer m_encrypted;
};

} // namespace zr::recover
