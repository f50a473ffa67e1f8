// Finds the one flipped bit that keeps an entry's data from its stated CRC-32 and size. Stored data: the CRC-32
// names the bit. Deflate and Deflate64 data that still decodes to its size: the CRC-32 names the candidates in one
// pass. Then every bit of deflate and Deflate64 data is tried by a short decode until decoding is back in step.
// Deflate data too large for that: each bit before the place where decoding fails is tried, resuming a saved
// decoder state from shortly before it. Small Deflate64 data beyond those bounds, and small bzip2 and LZMA data:
// every bit is tried with a whole decode.
#pragma once

#include "recover/correct/SearchBudget.h"
#include "recover/decode/CrcBitLocator.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace zr::recover {

class BitFlipSearch {
public:
    // Compressed bytes of a Deflate64, bzip2 or LZMA entry searched by whole decodes, at most.
    static constexpr std::size_t kMaxTriedWhole = 4096;

    explicit BitFlipSearch(SearchBudget& budget) : m_budget(budget) {}

    // data: the entry's compressed bytes, as long as the archive states.
    std::optional<BitPosition> Find(std::span<const std::uint8_t> data, std::uint16_t method, std::uint32_t crc,
                                    std::uint64_t size);

    // Data whose CRC-32 is not stated (AES entries that only their authentication code checks), stored or deflate:
    // each flip whose data ends where it should with the stated size is put to confirm. Where no decoding narrows
    // the flips down (stored data, deflate data that decodes to its size), every bit is, from the data's end back,
    // where confirming is cheapest.
    std::optional<BitPosition> FindConfirmed(std::span<const std::uint8_t> data, std::uint16_t method,
                                             std::uint64_t size, const std::function<bool(BitPosition)>& confirm);

private:
    // What a trial must decode to: the size, and the CRC-32 where stated, else what confirm accepts.
    struct Target {
        std::optional<std::uint32_t> crc;
        std::uint64_t size = 0;
        const std::function<bool(BitPosition)>* confirm = nullptr;
    };

    std::optional<BitPosition> FindStored(std::span<const std::uint8_t> data, std::uint32_t crc, std::uint64_t size);
    std::optional<BitPosition> FindDeflated(std::span<const std::uint8_t> data, const Target& target);

    std::optional<BitPosition> FindByFullDecodes(std::span<const std::uint8_t> data, std::uint16_t method,
                                                 std::uint32_t crc, std::uint64_t size);

    SearchBudget& m_budget;
};

} // namespace zr::recover
