// A single differing bit is named; a copy equal to the data's CRC-32 is what confirms the data.
#include "recover/correct/CrcCopyCheck.h"

#include "recover/decode/CrcBitLocator.h"

namespace zr::recover {

std::string CrcCopyCheck::Note(std::uint32_t dataCrc, std::span<const CrcCopy> copies) {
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
        return {};
    const std::string field = "the CRC-32 in the " + std::string(flipped->place);
    if (matching != nullptr)
        return field + " has one flipped bit (bit " + std::to_string(bit) + ", 0 = lowest); the copy in the " +
               matching->place + " matches the data";
    return field + " differs from the data's in exactly one bit (bit " + std::to_string(bit) +
           ", 0 = lowest): likely a flipped bit in that field, but no other copy in the archive confirms the data";
}

} // namespace zr::recover
