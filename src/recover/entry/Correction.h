// What a correction changed and where, as values: the report writers alone put it into words.
#pragma once

#include <cstdint>

namespace zr::recover {

enum class CorrectionKind {
    FlippedBit,          // one bit of the data was flipped back: offset, bit
    FlippedEncryptedBit, // one bit of the encrypted data was flipped back: offset, bit
    AddedCrsDropped,     // a text-mode transfer (LF to CR LF) undone: crs dropped from the data and its header
    RemovedCrsRestored,  // a text-mode transfer (CR LF to LF) undone: crs put back
    HeaderCrsDropped,    // only the local header gained CRs in a text-mode transfer: crs dropped
    CrcCopyFlipped,      // a stated CRC-32 one bit away from the data's: copy, bit, confirmedBy
};

// Where an entry states a field: its local header, the descriptor after its data, its central directory entry.
enum class RecordCopy { None, LocalHeader, DataDescriptor, CentralDirectory };

struct Correction {
    CorrectionKind kind = CorrectionKind::FlippedBit;
    std::int64_t offset = 0; // the archive offset of the flipped byte
    int bit = 0;             // 0 = lowest
    std::uint64_t crs = 0;   // CR bytes dropped or put back
    RecordCopy copy = RecordCopy::None;
    RecordCopy confirmedBy = RecordCopy::None; // another copy that matches the data, if any
};

} // namespace zr::recover
