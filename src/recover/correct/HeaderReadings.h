// Other readings of a local header whose entry does not verify as read: one field taken from the central
// directory's copy of the entry, or implied by the header's other fields and the bytes after it. Each is only a
// candidate: the caller decodes the data by it, and only a reading the data's CRC-32 confirms is taken.
#pragma once

#include "format/ByteSource.h"
#include "recover/entry/Correction.h"
#include "recover/entry/EntryHeader.h"
#include "recover/entry/EntryOutcome.h"

#include <optional>
#include <vector>

namespace zr::recover {

struct HeaderReading {
    EntryHeader header;
    Correction note; // which field of which copy was taken
};

class HeaderReadings {
public:
    // The candidates for header, most likely first; empty when nothing suggests a damaged field. Raises
    // SourceReadError.
    static std::vector<HeaderReading> Of(const EntryHeader& header, ByteSource& source);

    // For an entry that verified as read: the sizes in the local header that differ from the data's while the
    // central directory states the data's.
    static std::vector<Correction> SizeNotes(const EntryHeader& header, const EntryOutcome& outcome);

    // For an entry that verified: the central directory's name, when it differs from the local header's and is
    // the better one: a valid name where the local one is not; or, equally valid, of the same length, with CRC-32,
    // sizes and method agreeing with the data, and no fewer other entries of the directory sharing its folder and
    // extension. None when the local name stands.
    static std::optional<HeaderReading> NameFromCentral(const EntryHeader& header, const EntryOutcome& outcome,
                                                        const CentralDirectory& directory);

    // For an entry that verified under its local name while the central directory names it otherwise: a note
    // giving the other name, so that the user can rename the file if the local one was the damaged copy.
    static std::optional<Correction> KeptNameNote(const EntryHeader& header, const EntryOutcome& outcome);
};

} // namespace zr::recover
