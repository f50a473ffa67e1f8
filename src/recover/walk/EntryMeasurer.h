// Decodes one entry from its data start and checks it: the CRC-32 and length of the decoded data against the
// header, or against the data descriptor when the header defers to one. Decoded bytes may go to a sink.
#pragma once

#include "format/ByteSource.h"
#include "recover/PasswordKeeper.h"
#include "recover/correct/EntryCorrector.h"
#include "recover/entry/EntryHeader.h"
#include "recover/entry/EntryOutcome.h"
#include "recover/io/BlockCache.h"
#include "recover/io/ByteBuffer.h"
#include "recover/io/DecodedSink.h"
#include "recover/io/HeldBytes.h"
#include "recover/io/ProgressMeter.h"
#include "recover/walk/DescriptorSearch.h"

#include <cstdint>
#include <optional>

namespace zr::recover {

class Decoder;
class Decryptor;

class EntryMeasurer {
public:
    // passwords: opens encrypted entries; without it (or a password in it) they are not decoded. cache: the shared
    // blocks of source, that entries' data is taken from; may be null.
    EntryMeasurer(ByteSource& source, ProgressMeter& meter, PasswordKeeper* passwords = nullptr,
                  BlockCache* cache = nullptr);

    // sink: receives the decoded bytes (the decodable prefix of damaged data too); may be null.
    // locateOpaque: find the extent of entries that are not decoded (encrypted, no decoder).
    // held: keeps the entry's bytes as they are read for decoding, so they need not be read again; may be null.
    // Raises RecoverFailure when a sink fails.
    EntryOutcome Measure(const EntryHeader& header, DecodedSink* sink, bool locateOpaque, HeldBytes* held = nullptr);
    // Measures without a sink and without searching for corrections: a quick trial of one reading of a header.
    EntryOutcome Try(const EntryHeader& header);
    // The archive it reads, and whether the run goes on, for work that follows a measurement.
    ByteSource& Source() { return m_source; }
    bool Running() const { return m_meter.Running(); }

private:
    struct Run;

    EntryOutcome Opaque(const EntryHeader& header, EntryReason reason, bool locate);
    EntryOutcome StoredWithDescriptor(const EntryHeader& header, DecodedSink* sink, HeldBytes* held);
    EntryOutcome Decoded(const EntryHeader& header, DecodedSink* sink, HeldBytes* held);
    // Decrypted, then decoded and checked; with locate, a wrong password still finds the data's extent. The
    // repaired archive copies such an entry's bytes from the archive, never from its decoding.
    EntryOutcome Encrypted(const EntryHeader& header, const Password& password, DecodedSink* sink, bool locate);
    // An AES entry's check: its authentication code, its size and, when stated (AE-1), its CRC-32.
    // Encrypted data that failed its check: one flipped bit searched for, and on success the corrected data
    // decrypted and decoded again (into the sink, from its start) and checked. stated: the data's length with the
    // encryption header and code; expectedSize: the stated uncompressed size. searchFlips: false looks for a
    // text-mode transfer only.
    void CorrectEncrypted(const EntryHeader& header, const Password& password, std::uint64_t stated,
                          std::uint64_t expectedSize, DecodedSink* sink, EntryOutcome& outcome,
                          bool searchFlips = true);
    void JudgeAes(const EntryHeader& header, const Run& run, bool authentic, EntryOutcome& outcome);
    void Judge(const EntryHeader& header, const Run& run, EntryOutcome& outcome);
    // Notes a stated CRC-32 (header, descriptor or central directory) one bit away from the data's.
    void NoteCrcCopies(const EntryHeader& header, const Run& run, const std::optional<DataDescriptorRecord>& descriptor,
                       EntryOutcome& outcome);
    // The one place where an entry's bytes go through its decoder and the CRC-32 of the output is taken.
    // firstRead: about how many compressed bytes the entry takes, when known; the data is read up to end.
    Run Decode(Decoder& decoder, ByteSource& source, std::int64_t dataStart, std::uint64_t firstRead,
               std::uint64_t outputLimit, DecodedSink* sink, std::int64_t end, HeldBytes* held = nullptr);
    // The first local header inside [from, to) whose own entry verifies, if any.
    std::optional<std::int64_t> VerifiedHeaderIn(std::int64_t from, std::int64_t to);
    // An unchecked stream that runs over a verified entry is cut where that entry begins.
    void CutAtVerifiedHeader(const EntryHeader& header, EntryOutcome& outcome);
    // Data that failed its check against stated values: a search for what damaged it, and on success the
    // corrected data decoded again (into the sink, from its start) and checked as usual.
    // describedSize: the compressed size a descriptor after the data states, 0 when none was found. The corrected
    // data stays in the outcome's correction, for the copy.
    void TryCorrection(const EntryHeader& header, DecodedSink* sink, EntryOutcome& outcome,
                       std::uint64_t describedSize = 0);

    ByteSource& m_source;
    ProgressMeter& m_meter;
    PasswordKeeper* m_passwords;
    BlockCache* m_cache;
    DescriptorSearch m_search;
    EntryCorrector m_corrector;
    ByteBuffer m_input;
    ByteBuffer m_output;
    std::uint64_t m_delivered = 0;
    bool m_lookingInside = false; // measuring a header inside another entry's data, or on trial: no searches
};

} // namespace zr::recover
