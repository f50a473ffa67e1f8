// Undoes a text-mode transfer in one entry's data. Forward: every LF became CR LF, so a CR before an LF is dropped,
// except where the pair was in the data already. Reverse: every CR LF became LF, so a CR is put back before some
// LFs. Which pairs to change is decided by decoding: each choice keeps a copy of the decoder, and a choice that
// makes the data fail to decode is taken back, until the data decodes to its stated size and CRC-32.
#pragma once

#include "recover/correct/SearchBudget.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zr::recover {

enum class TextTransfer {
    LfToCrLf, // every LF became CR LF
    CrLfToLf  // every CR LF became LF
};

struct TextTransferResult {
    std::vector<std::uint8_t> data; // the data as it was before the transfer
    std::size_t spanUsed = 0;       // bytes of the damaged span it came from
    std::size_t changed = 0;        // CR bytes dropped or put back
};

class TextTransferUndo {
public:
    explicit TextTransferUndo(SearchBudget& budget) : m_budget(budget) {}

    // span: the archive's bytes from where the entry's data begins; compressedSize: its stated length before the
    // transfer; crc, size: what it decodes to. dataEnd, when known: where the damaged data ends in span, which
    // fixes how many CRs change; stored data, which never fails to decode, needs it.
    std::optional<TextTransferResult> Undo(std::span<const std::uint8_t> span, TextTransfer transfer,
                                           std::uint16_t method, std::uint64_t compressedSize, std::uint32_t crc,
                                           std::uint64_t size, std::optional<std::size_t> dataEnd = std::nullopt);

private:
    struct Branch;
    enum class Walk { Found, DeadEnd };

    Walk Advance(Branch& branch, std::vector<Branch>& alternatives);
    std::size_t NextChoice(std::size_t from) const;
    // With the data's end known: whether the choice at a place is forced, and which way (true: change it).
    std::optional<bool> Forced(const Branch& branch, std::size_t choice) const;
    TextTransferResult Build(const Branch& branch) const;
    void Change(Branch& branch, std::size_t choice) const;

    SearchBudget& m_budget;
    std::span<const std::uint8_t> m_span;
    TextTransfer m_transfer = TextTransfer::LfToCrLf;
    std::uint64_t m_target = 0;
    std::uint32_t m_crc = 0;
    std::uint64_t m_size = 0;
    std::optional<std::size_t> m_end;
    std::size_t m_maxBranches = 0;
    std::size_t m_changes = 0;          // CRs to change in all, when the end is known
    std::vector<std::size_t> m_choices; // the places of choice before the end, when it is known
};

} // namespace zr::recover
