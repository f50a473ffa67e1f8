// Each kind has one sentence; the numbers in it are the correction's values.
#include "recover/report/CorrectionText.h"

#include "recover/correct/SearchBudget.h"

#include <cstdio>

namespace zr::recover {

namespace {

// Flags in hexadecimal, as they are read; other fields in decimal.
std::string FieldValue(HeaderField field, std::uint64_t value) {
    if (field != HeaderField::Flags)
        return std::to_string(value);
    char text[24];
    // Uppercase hexadecimal padded to at least four digits: 8 becomes "0x0008".
    std::snprintf(text, sizeof text, "0x%04llX", static_cast<unsigned long long>(value));
    return text;
}

} // namespace

std::string CorrectionText::Sentence(const Correction& correction) {
    // Every value is formatted up front; each sentence uses only the ones its kind needs.
    const std::string bit = std::to_string(correction.bit);
    const std::string offset = std::to_string(correction.offset);
    const std::string crs = std::to_string(correction.crs);
    const std::string stated = FieldValue(correction.field, correction.stated);
    const std::string taken = FieldValue(correction.field, correction.taken);
    switch (correction.kind) {
    case CorrectionKind::FlippedBit:
        return "corrected one flipped bit: bit " + bit + " (0 = lowest) of the byte at offset " + offset;
    case CorrectionKind::FlippedEncryptedBit:
        return "corrected one flipped bit of the encrypted data: bit " + bit + " (0 = lowest) of the byte at offset " +
               offset;
    case CorrectionKind::AddedCrsDropped:
        return "undid a text-mode transfer (LF to CR LF): dropped " + crs + " CR bytes the transfer had added";
    case CorrectionKind::RemovedCrsRestored:
        return "undid a text-mode transfer (CR LF to LF): put back " + crs + " CR bytes the transfer had removed";
    case CorrectionKind::HeaderCrsDropped:
        return "undid a text-mode transfer (LF to CR LF): dropped " + crs +
               " CR bytes the transfer had added to the local header";
    case CorrectionKind::CrcCopyFlipped: {
        const std::string field = "the CRC-32 in the " + std::string(CopyName(correction.copy));
        // With a confirming copy, the sentence names it. Otherwise it says the flip is only
        // likely.
        if (correction.confirmedBy != RecordCopy::None)
            return field + " has one flipped bit (bit " + bit + ", 0 = lowest); the copy in the " +
                   CopyName(correction.confirmedBy) + " matches the data";
        return field + " differs from the data's in exactly one bit (bit " + bit +
               ", 0 = lowest): likely a flipped bit in that field, but no other copy in the archive confirms the data";
    }
    case CorrectionKind::SignatureFlipped:
        return "the signature of the local header has a flipped bit; the central directory names a header here";
    case CorrectionKind::NameLengthPastEnd:
        return "the name length in the local header (" + stated +
               ") runs past the end of the archive; the central "
               "directory's (" +
               taken + ") is taken";
    case CorrectionKind::FieldFromCentral:
        return "the " + std::string(FieldName(correction.field)) + " in the local header (" + stated +
               ") differs from the central directory's (" + taken +
               "); the central directory's is taken: the data verifies by it";
    case CorrectionKind::EncryptionCleared:
        return "the encryption flag is set, but the data decodes as plain to the stated CRC-32: likely a flipped bit "
               "in the flags";
    case CorrectionKind::StoredSizeTaken:
        // The field picks the wording: stated is the header's value and taken is the one the data
        // verified by.
        return correction.field == HeaderField::CompressedSize
                   ? "the compressed size of stored data (" + stated + ") differs from its size (" + taken +
                         "); the size is taken: the data verifies by it"
                   : "the size of stored data (" + stated + ") differs from its compressed size (" + taken +
                         "); the compressed size is taken: the data verifies by it";
    case CorrectionKind::ExtraLengthFlipped:
        return "the " + std::string(FieldName(correction.field)) + " in the local header (" + stated +
               ") has a flipped bit; " + taken + " is taken: the data verifies by it";
    case CorrectionKind::SizeFromData:
        return "the " + std::string(FieldName(correction.field)) + " in the local header (" + stated +
               ") differs from the data's (" + taken + "), which the central directory states";
    case CorrectionKind::NameFromCentral:
        // The quoted name is the local header's, the one not taken.
        return "the name in the local header (\"" + correction.name +
               "\") differs from the central directory's; the central directory's is taken" +
               (correction.confirmedBy == RecordCopy::None
                    ? ": the local one is no valid name"
                    : ", which agrees with the data in CRC-32, sizes and method, and in folder and extension with the "
                      "other entries");
    case CorrectionKind::NameKept:
        // Here the quoted name is the central directory's, the one not taken.
        return "the central directory names it \"" + correction.name + "\"; the local header's name is kept";
    }
    // Reached only for a kind value outside the named ones.
    return {};
}

std::string CorrectionText::Sentences(const std::vector<Correction>& corrections) {
    std::string text;
    // Sentences are joined with "; "; an empty list gives an empty string.
    for (const Correction& correction : corrections)
        text += (text.empty() ? "" : "; ") + Sentence(correction);
    return text;
}

std::string CorrectionText::Sentence(SearchCut cut) {
    // Every cut other than NotSearched gets the cut-short wording.
    return cut == SearchCut::NotSearched ? "not searched for a correction: the run's searches had spent their time"
                                         : "the search was cut short: the run's searches had spent their time";
}

std::string CorrectionText::Sentence(const SearchBound& bound) {
    // The bound's wording comes from SearchBudget::Describe.
    return "the correction search reached its bound of " + SearchBudget::Describe(bound) + " for one entry";
}

// Short hyphenated names, one per kind; a value outside them gives an empty string.
const char* CorrectionText::KindName(CorrectionKind kind) {
    switch (kind) {
    case CorrectionKind::FlippedBit:
        return "bit-flip";
    case CorrectionKind::FlippedEncryptedBit:
        return "encrypted-bit-flip";
    case CorrectionKind::AddedCrsDropped:
        return "crs-dropped";
    case CorrectionKind::RemovedCrsRestored:
        return "crs-restored";
    case CorrectionKind::HeaderCrsDropped:
        return "header-crs-dropped";
    case CorrectionKind::CrcCopyFlipped:
        return "crc-copy-bit-flip";
    case CorrectionKind::SignatureFlipped:
        return "signature-bit-flip";
    case CorrectionKind::NameLengthPastEnd:
        return "name-length-past-end";
    case CorrectionKind::FieldFromCentral:
        return "field-from-central-directory";
    case CorrectionKind::EncryptionCleared:
        return "encryption-flag-cleared";
    case CorrectionKind::StoredSizeTaken:
        return "stored-size-taken";
    case CorrectionKind::ExtraLengthFlipped:
        return "extra-length-bit-flip";
    case CorrectionKind::SizeFromData:
        return "size-from-data";
    case CorrectionKind::NameFromCentral:
        return "name-from-central-directory";
    case CorrectionKind::NameKept:
        return "name-kept";
    }
    return "";
}

// None and any unnamed value give an empty string, as the sentences use no field then.
const char* CorrectionText::FieldName(HeaderField field) {
    switch (field) {
    case HeaderField::None:
        return "";
    case HeaderField::Flags:
        return "flags field";
    case HeaderField::Method:
        return "method";
    case HeaderField::CompressedSize:
        return "compressed size";
    case HeaderField::UncompressedSize:
        return "uncompressed size";
    case HeaderField::NameLength:
        return "name length";
    case HeaderField::ExtraLength:
        return "extra field length";
    }
    return "";
}

// None gives an empty string. CrcCopyFlipped only names confirmedBy when it is not None.
const char* CorrectionText::CopyName(RecordCopy copy) {
    switch (copy) {
    case RecordCopy::None:
        return "";
    case RecordCopy::LocalHeader:
        return "local header";
    case RecordCopy::DataDescriptor:
        return "data descriptor";
    case RecordCopy::CentralDirectory:
        return "central directory";
    }
    return "";
}

} // namespace zr::recover
