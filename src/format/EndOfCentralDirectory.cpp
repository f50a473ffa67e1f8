// Decoding of the end of central directory record.
#include "format/EndOfCentralDirectory.h"

#include "format/ByteCursor.h"

namespace zr {

std::optional<EndOfCentralDirectory> DecodeEndOfCentralDirectory(std::span<const std::uint8_t> bytes) {
    ByteCursor in(bytes);
    // The signature is read first but tested only after all reads, so one test at the end covers
    // both failures.
    const std::uint32_t signature = in.Le32();
    EndOfCentralDirectory end;
    end.disk = in.Le16();
    end.directoryDisk = in.Le16();
    end.diskEntries = in.Le16();
    // entries is the total for the archive, and diskEntries the count on this part. Marker values
    // are kept as read, not resolved.
    end.entries = in.Le16();
    end.directorySize = in.Le32();
    end.directoryOffset = in.Le32();
    end.commentLength = in.Le16();
    // None for fewer than the 22 fixed bytes or a wrong signature. The comment's length is read,
    // but the comment itself is not.
    if (!in.Ok() || signature != kEndRecordSignature)
        return std::nullopt;
    return end;
}

} // namespace zr
