// The extra area after an entry's name as the engine reads it: its ZIP64 sizes, and the records worth keeping in a
// rewritten entry.
#pragma once

#include "format/ExtraField.h"

#include <string>
#include <string_view>

namespace zr::recover {

// The sizes of the first whole ZIP64 record, for the fields whose 32-bit value is the 0xFFFFFFFF marker. A record
// carrying both sizes gives both, whichever marker is set.
Zip64Sizes FindZip64Sizes(std::string_view extra, bool uncompressedMarked, bool compressedMarked);

// The well-formed records in order, without ZIP64 records (a writer makes its own); stops at a malformed record.
std::string KeptExtraRecords(std::string_view extra);

} // namespace zr::recover
