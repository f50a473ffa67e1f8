// What a recovery mode does with one entry: measure it and save it in its own form.
#pragma once

#include "recover/EntryHeader.h"
#include "recover/EntryOutcome.h"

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
    // number: the entry's place in the report, from 1. Raises RecoverFailure.
    virtual Result Handle(const EntryHeader& header, int number) = 0;
};

} // namespace zr::recover
