// Finds one flipped bit in data encrypted with the traditional ZIP cipher. The cipher's keys are stirred by each
// plaintext byte, so a flipped ciphertext bit flips the same plaintext bit and turns every later byte into garbage.
// Each candidate bit is tried by flipping it in the plaintext, updating the keys with the corrected byte and
// decrypting the rest again. Stored data: every bit, from the end, each checked by the CRC-32 of the rest.
// Deflate data: every bit before the place where decoding fails, each trial resuming a saved decoder state and
// stopping at the first failure; within each stretch of a few KiB, the trials whose first output looks least like
// garbage are decoded in full first, the others in a second round.
#pragma once

#include "recover/correct/SearchBudget.h"
#include "recover/crypt/TraditionalKeys.h"
#include "recover/decode/CrcBitLocator.h"

#include <cstdint>
#include <optional>
#include <span>

namespace zr::recover {

class TraditionalFlipSearch {
public:
    explicit TraditionalFlipSearch(SearchBudget& budget) : m_budget(budget) {}

    // payload: the encrypted bytes after the 12-byte header, exactly as long as the archive states; keys: the
    // cipher's state at the payload's first byte; crc, size: the stated CRC-32 and uncompressed size.
    // The position returned is relative to payload. Stored and deflate only; nothing for other methods.
    std::optional<BitPosition> Find(std::span<const std::uint8_t> payload, const TraditionalKeys& keys,
                                    std::uint16_t method, std::uint32_t crc, std::uint64_t size);

private:
    class DeflateTrials;

    std::optional<BitPosition> FindStored(std::span<const std::uint8_t> payload, const TraditionalKeys& keys,
                                          std::uint32_t crc);

    SearchBudget& m_budget;
};

} // namespace zr::recover
