// Undoes a text-mode transfer that turned every LF into CR LF, CR LF pairs of the data included: dropping the CR
// before each LF gives the data back exactly, whatever the method. No choice is made, so no search is needed; a
// transfer that left the data's own CR LF pairs alone is not undone so (TextTransferUndo searches for those).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zr::recover {

struct AddedCrsDropped {
    std::vector<std::uint8_t> data;
    std::size_t spanUsed = 0; // bytes of the damaged span it came from
    std::size_t dropped = 0;  // CRs dropped
};

class AddedCrDrop {
public:
    // span: the archive's bytes from where the entry's data begins; length: the data's stated length before the
    // transfer. None when the span is too short or holds no CR LF pair.
    static std::optional<AddedCrsDropped> Undo(std::span<const std::uint8_t> span, std::uint64_t length);
};

} // namespace zr::recover
