// A local header read as it was before a text-mode transfer put a CR before each of its LF bytes: such a header's
// fields, name and extra area read shifted and usually implausible.
#pragma once

#include "format/ByteSource.h"
#include "recover/entry/EntryHeader.h"

namespace zr::recover {

class TextTransferHeader {
public:
    // True when the header's bytes hold CRs a transfer added and read whole without them; out.dataStart is then
    // where the data begins in the damaged archive. Raises SourceReadError.
    static bool Read(ByteSource& source, std::int64_t offset, EntryHeader& out);
};

} // namespace zr::recover
