// Each kind has one sentence; the numbers in it are the correction's values.
#include "recover/report/CorrectionText.h"

#include "recover/correct/SearchBudget.h"

namespace zr::recover {

std::string CorrectionText::Sentence(const Correction& correction) {
    const std::string bit = std::to_string(correction.bit);
    const std::string offset = std::to_string(correction.offset);
    const std::string crs = std::to_string(correction.crs);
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
        if (correction.confirmedBy != RecordCopy::None)
            return field + " has one flipped bit (bit " + bit + ", 0 = lowest); the copy in the " +
                   CopyName(correction.confirmedBy) + " matches the data";
        return field + " differs from the data's in exactly one bit (bit " + bit +
               ", 0 = lowest): likely a flipped bit in that field, but no other copy in the archive confirms the data";
    }
    }
    return {};
}

std::string CorrectionText::Sentence(const SearchBound& bound) {
    return "the correction search reached its bound of " + SearchBudget::Describe(bound) + " for one entry";
}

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
    }
    return "";
}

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
