// How an entry came out of the recovery, and why: the statuses and reasons with their report texts.
#pragma once

namespace zr::recover {

enum class EntryStatus { Verified, NotVerified, Damaged, LeftOut };

enum class EntryReason {
    None,
    Encrypted,
    NoDecoder,
    NoChecksum,
    CrcMismatch,
    SizeMismatch,
    TooLong,
    CorruptData,
    CutOff,
    EndNotFound,
    TooMuchMemory,
    ReadError,
    HeaderCutOff,
    NoHeader,
    InsideEntry,
    ExtentUnknown,
    NoFreeName,
    RunsIntoEntry,
    WrongPassword,
    CodeMismatch,
    PasswordFails, // encrypted, and the password that opened other entries of the archive fails on it
};

const char* StatusText(EntryStatus status);
// The reason as a phrase for the report ("the data is corrupt").
const char* ReasonText(EntryReason reason);

} // namespace zr::recover
