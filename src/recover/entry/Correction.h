// What a correction changed and where, as values: the report writers alone put it into words.
#pragma once

#include <cstdint>
#include <string>

namespace zr::recover {

enum class CorrectionKind {
    FlippedBit,          // one bit of the data was flipped back: offset, bit
    FlippedEncryptedBit, // one bit of the encrypted data was flipped back: offset, bit
    AddedCrsDropped,     // a text-mode transfer (LF to CR LF) undone: crs dropped from the data and its header
    RemovedCrsRestored,  // a text-mode transfer (CR LF to LF) undone: crs put back
    HeaderCrsDropped,    // only the local header gained CRs in a text-mode transfer: crs dropped
    CrcCopyFlipped,      // a stated CRC-32 one bit away from the data's: copy, bit, confirmedBy
    // A local header read otherwise than it stands, as the data verifies so or the central directory says:
    SignatureFlipped,   // its signature has a flipped bit, where the central directory names a header
    NameLengthPastEnd,  // its name length (stated) runs past the archive's end; the central directory's is taken
    FieldFromCentral,   // field: stated there, taken from the central directory
    EncryptionCleared,  // the encryption flag is set, but the data decodes as plain
    StoredSizeTaken,    // field (a size of stored data): stated, the other size taken
    ExtraLengthFlipped, // field (the extra field length): stated, taken with one bit flipped back
    SizeFromData,       // field: stated, the data's (taken), which the central directory states too
    NameFromCentral,    // name (the local one) replaced by the central directory's; confirmedBy: the central
                        // directory when the names are equally valid and its agrees with the data
    NameKept,           // name: the central directory's, which the local header's is kept over
};

// A local header's field that a header correction concerns.
enum class HeaderField { None, Flags, Method, CompressedSize, UncompressedSize, NameLength, ExtraLength };

// Where an entry states a field: its local header, the descriptor after its data, its central directory entry.
enum class RecordCopy { None, LocalHeader, DataDescriptor, CentralDirectory };

struct Correction {
    CorrectionKind kind = CorrectionKind::FlippedBit;
    std::int64_t offset = 0; // the archive offset of the flipped byte
    int bit = 0;             // 0 = lowest
    std::uint64_t crs = 0;   // CR bytes dropped or put back
    RecordCopy copy = RecordCopy::None;
    RecordCopy confirmedBy = RecordCopy::None; // another copy that matches the data, if any
    HeaderField field = HeaderField::None;
    std::uint64_t stated = 0; // the field as the local header states it
    std::uint64_t taken = 0;  // the value read instead
    std::string name{};       // a name as shown
};

} // namespace zr::recover
