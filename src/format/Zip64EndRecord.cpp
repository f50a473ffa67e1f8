// Decoding of the ZIP64 end of central directory record.
#include "format/Zip64EndRecord.h"

#include "format/ByteCursor.h"

namespace zr {

// All fields are read before anything is checked; Ok() turns false when the bytes run out, so a
// short buffer and a wrong signature both give none. Any bytes past the fixed 56 are left unread.
std::optional<Zip64EndRecord> DecodeZip64EndRecord(std::span<const std::uint8_t> bytes) {
    ByteCursor in(bytes);
    const std::uint32_t signature = in.Le32();
    Zip64EndRecord end;
    end.recordSize = in.Le64();
    end.versionMadeBy = in.Le16();
    end.versionNeeded = in.Le16();
    end.disk = in.Le32();
    end.directoryDisk = in.Le32();
    end.diskEntries = in.Le64();
    end.entries = in.Le64();
    end.directorySize = in.Le64();
    end.directoryOffset = in.Le64();
    if (!in.Ok() || signature != kZip64EndRecordSignature)
        return std::nullopt;
    return end;
}

} // namespace zr
