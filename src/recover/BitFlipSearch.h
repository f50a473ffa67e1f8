// Finds the one flipped bit that keeps an entry's data from its stated CRC-32 and size. Stored data: the CRC-32
// names the bit. Deflated data: each bit before the place where decoding fails is tried, resuming a saved decoder
// state from shortly before it, until a flip makes the data decode to exactly the stated size and CRC-32.
#pragma once

#include "recover/CrcBitLocator.h"
#include "recover/SearchBudget.h"

#include <cstdint>
#include <optional>
#include <span>

namespace zr::recover {

class BitFlipSearch {
public:
    explicit BitFlipSearch(SearchBudget& budget) : m_budget(budget) {}

    // data: the entry's compressed bytes, as long as the archive states.
    std::optional<BitPosition> Find(std::span<const std::uint8_t> data, std::uint16_t method, std::uint32_t crc,
                                    std::uint64_t size);

private:
    std::optional<BitPosition> FindStored(std::span<const std::uint8_t> data, std::uint32_t crc, std::uint64_t size);
    std::optional<BitPosition> FindDeflated(std::span<const std::uint8_t> data, std::uint32_t crc, std::uint64_t size);

    SearchBudget& m_budget;
};

} // namespace zr::recover
