// Undoes a text-mode transfer (LF to CR LF) in an entry's encrypted data. Encrypted bytes look random, so the data
// held few CR LF pairs of its own before the transfer: the CRs to drop are chosen by trying which pairs were
// there already, none first, then each one, then each two, every choice checked by opening the data.
#pragma once

#include "recover/Password.h"
#include "recover/correct/SearchBudget.h"
#include "recover/entry/EntryHeader.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zr::recover {

class EncryptedTransferUndo {
public:
    explicit EncryptedTransferUndo(SearchBudget& budget) : m_budget(budget) {}

    // span: the damaged bytes from the data's start to where the next record begins; length: the data's stated
    // length (encryption header and code included); crc: where stated. The data as it was, if found.
    std::optional<std::vector<std::uint8_t>> Undo(const EntryHeader& header, const Password& password,
                                                  std::span<const std::uint8_t> span, std::uint64_t length,
                                                  std::optional<std::uint32_t> crc, std::uint64_t size);

private:
    SearchBudget& m_budget;
};

} // namespace zr::recover
