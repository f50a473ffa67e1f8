// Measures an encrypted entry: decrypted, then decoded and checked; data that fails its check goes to the correction
// step. A wrong password still finds the data's extent when asked. The repaired archive copies such an entry's bytes
// from the archive, never from its decoding.
#pragma once

#include "format/ByteSource.h"
#include "recover/Password.h"
#include "recover/PasswordKeeper.h"
#include "recover/entry/EntryHeader.h"
#include "recover/entry/EntryOutcome.h"
#include "recover/io/DecodedSink.h"
#include "recover/walk/CorrectionStep.h"
#include "recover/walk/DataVerifier.h"
#include "recover/walk/UndecodedExtent.h"

namespace zr::recover {

class EncryptedMeasurer {
public:
    // passwords: learns when the password has opened an entry; may be null.
    EncryptedMeasurer(ByteSource& archive, DataVerifier& verifier, CorrectionStep& correction,
                      UndecodedExtent& undecoded, PasswordKeeper* passwords)
        : m_archive(archive), m_verifier(verifier), m_correction(correction), m_undecoded(undecoded),
          m_passwords(passwords) {}

    // locate: find the extent of data the password does not open. correct: search for a correction when the data
    // fails its check.
    EntryOutcome Measure(const EntryHeader& header, const Password& password, DecodedSink* sink, bool locate,
                         bool correct);

private:
    ByteSource& m_archive;
    DataVerifier& m_verifier;
    CorrectionStep& m_correction;
    UndecodedExtent& m_undecoded;
    PasswordKeeper* m_passwords;
};

} // namespace zr::recover
