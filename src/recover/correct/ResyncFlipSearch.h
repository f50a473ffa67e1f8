// Finds a flipped bit in deflate or Deflate64 data that threw decoding out of step, whether decoding then failed,
// came back in step (codes read again at the same places) with the output changed in a short range or shifted,
// or ran to the end some other way. Each bit is tried by decoding from the unit that holds it, with the output
// before that unit taken from the damaged decoding, only until the decoding is back in step with the damaged
// one: a few units for most bits. What comes after is then the damaged decoding's, so whether the bit explains
// the stated size and CRC-32 follows from the changed bytes and where their effects reach, without decoding the
// rest. A bit that passes is confirmed by decoding the data in full with it flipped.
#pragma once

#include "recover/correct/SearchBudget.h"
#include "recover/decode/CrcBitLocator.h"

#include <cstdint>
#include <optional>
#include <span>

namespace zr::recover {

class ResyncFlipSearch {
public:
    ResyncFlipSearch(SearchBudget& budget, std::uint16_t method) : m_budget(budget), m_method(method) {}

    // data: the entry's compressed bytes, as long as the archive states.
    std::optional<BitPosition> Find(std::span<const std::uint8_t> data, std::uint32_t crc, std::uint64_t size);
    // Whether the last Find tried every bit that could explain the damage (then no other search need try).
    bool Covered() const { return m_covered; }

private:
    class Trials;

    SearchBudget& m_budget;
    std::uint16_t m_method;
    bool m_covered = false;
};

} // namespace zr::recover
