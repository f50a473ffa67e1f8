// What a recovery mode does with one entry: decode and check it (on any thread, ahead of the walk), then save it
// in its own form (in archive order).
#pragma once

#include "recover/entry/EntryHeader.h"
#include "recover/entry/EntryOutcome.h"
#include "recover/walk/EntryMeasurer.h"
#include "recover/walk/PreparedEntry.h"

#include <string>

namespace zr::recover {

class EntryHandler {
public:
    struct Result {
        EntryOutcome outcome;
        std::string note;         // what became of it, for the report
        std::string written;      // the name it was saved under (see EntryReport), empty when none
        bool covers = false;      // its data was verified whole: headers inside it belong to it
        bool falseHeader = false; // a chance signature, not an entry: nothing was written for it
    };

    virtual ~EntryHandler() = default;
    // On a pool thread with that thread's measurer: entries are prepared in any order and side by side, and a
    // prepared entry may be dropped unsaved. Raises RecoverFailure.
    virtual void Prepare(const EntryHeader& header, EntryMeasurer& measurer, PreparedEntry& prepared) = 0;
    // In archive order, on the walk's thread. number: the entry's place in the report, from 1.
    // Raises RecoverFailure.
    virtual Result Commit(const EntryHeader& header, int number, PreparedEntry& prepared) = 0;
    // The same for an entry found inside the stored data of an earlier entry that did not verify (a document or
    // an archive stored in this one): part of that entry, not of this archive. holder: that entry's stored name.
    virtual Result Nested(const EntryHeader& header, int number, PreparedEntry& prepared,
                          const std::string& holder) = 0;
};

} // namespace zr::recover
