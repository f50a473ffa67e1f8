// Finds one flipped bit in an encrypted entry's data. AES runs in counter mode: a flipped bit of the encrypted
// bytes is the same flipped bit of the decrypted ones, so the plain searches run on the decrypted payload and the
// authentication code over the corrected encrypted bytes confirms what they find (with the CRC-32 where one is
// stated; where none is, the code alone decides). A code one bit away from the bytes' own is itself the flip. The
// traditional cipher carries a flip into every later byte:
// its own search decrypts again from each candidate. A header whose password check fails, with a password that
// has opened other entries, is searched for a flipped bit too.
#pragma once

#include "recover/Password.h"
#include "recover/correct/SearchBudget.h"
#include "recover/decode/CrcBitLocator.h"
#include "recover/entry/EntryHeader.h"

#include <cstdint>
#include <optional>
#include <span>

namespace zr::recover {

class EncryptedFlipSearch {
public:
    explicit EncryptedFlipSearch(SearchBudget& budget) : m_budget(budget) {}

    // data: the entry's data from its start (encryption header, payload, code), as long as the archive states.
    // crc: the stated CRC-32 where there is one; size: the stated uncompressed size. The bit found is relative to
    // data; it lies in the payload or in the code.
    std::optional<BitPosition> Find(const EntryHeader& header, const Password& password,
                                    std::span<const std::uint8_t> data, std::optional<std::uint32_t> crc,
                                    std::uint64_t size);

private:
    // Each bit of the encryption header (headerSize bytes: the AES salt and verifier, the traditional 12) flipped in
    // turn: one whose check then passes must also give data that checks whole.
    std::optional<BitPosition> FindInHeader(const EntryHeader& header, const Password& password,
                                            std::span<const std::uint8_t> data, std::size_t headerSize,
                                            std::optional<std::uint32_t> crc, std::uint64_t size);

    SearchBudget& m_budget;
};

} // namespace zr::recover
