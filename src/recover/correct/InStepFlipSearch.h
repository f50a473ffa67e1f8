// Finds a flipped bit in deflate or Deflate64 data that still decodes to its stated size, only with the wrong
// CRC-32. Such a flip kept every code the same length: it turned a literal into another literal whose code is as
// long, changed the extra bits of a distance, or changed a byte of a stored block. The CRC-32 is linear, so each
// such change moves it by a value that follows from where the changed bytes, and every copy made of them later,
// lie in the output. One pass backwards over the output works out, for each byte, the CRC change of a change
// there; each candidate is then checked against the difference between the computed and the stated CRC-32 at
// little cost, and a match is confirmed by decoding the data with the bit flipped.
#pragma once

#include "recover/correct/SearchBudget.h"
#include "recover/decode/CrcBitLocator.h"
#include "recover/decode/deflate/MatchTrace.h"

#include <cstdint>
#include <optional>
#include <span>

namespace zr::recover {

class InStepFlipSearch {
public:
    // Output held to trace one entry, at most; and the matches recorded for it (16 bytes each).
    static constexpr std::uint64_t kMaxOutput = 64u << 20;
    static constexpr std::size_t kMaxMatches = 8u << 20;

    InStepFlipSearch(SearchBudget& budget, std::uint16_t method);

    // data: the entry's compressed bytes, as long as the archive states. Nothing when the data does not decode
    // in step to size bytes, is too large to trace, or no single flip of the kinds above explains the CRC-32.
    std::optional<BitPosition> Find(std::span<const std::uint8_t> data, std::uint32_t crc, std::uint64_t size);

private:
    class Walk;

    SearchBudget& m_budget;
    std::uint16_t m_method;
};

} // namespace zr::recover
