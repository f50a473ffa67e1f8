// A single differing bit is named; a copy equal to the data's CRC-32 is what confirms the data.
#include "recover/correct/CrcCopyCheck.h"

#include "recover/decode/CrcBitLocator.h"

namespace zr::recover {

std::optional<Correction> CrcCopyCheck::Find(std::uint32_t dataCrc, std::span<const CrcCopy> copies) {
    const CrcCopy* flipped = nullptr;
    const CrcCopy* matching = nullptr;
    int bit = 0;
    for (const CrcCopy& copy : copies) {
        if (copy.crc == dataCrc && matching == nullptr)
            matching = &copy;
        if (const auto single = CrcBitLocator::SingleBitDifference(copy.crc, dataCrc); single && flipped == nullptr) {
            flipped = &copy;
            bit = *single;
        }
    }
    if (flipped == nullptr)
        return std::nullopt;
    Correction found;
    found.kind = CorrectionKind::CrcCopyFlipped;
    found.bit = bit;
    found.copy = flipped->place;
    found.confirmedBy = matching != nullptr ? matching->place : RecordCopy::None;
    return found;
}

} // namespace zr::recover
