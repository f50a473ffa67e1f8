// Tries to restore an entry whose data failed its check against the stated CRC-32 and size: a text-mode transfer
// undone when the data's span shows one (every CR before a LF dropped, for every method; CR by CR for stored and
// deflated data), else one flipped bit searched for (those and Deflate64, bzip2 and LZMA data, and encrypted data).
// Searches only data of a bounded length, within a per-entry budget and the run's allowance.
#pragma once

#include "format/ByteSource.h"
#include "recover/Password.h"
#include "recover/correct/SearchBudget.h"
#include "recover/entry/DataCorrection.h"
#include "recover/entry/EntryHeader.h"
#include "recover/entry/SearchCut.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace zr::recover {

struct CorrectionAttempt {
    std::shared_ptr<const DataCorrection> correction; // null when none was found
    bool stopped = false;                             // the run was asked to stop during the search
    std::optional<SearchBound> bound;                 // set when the search ended at its bound
    SearchCut cut = SearchCut::None;
};

class EntryCorrector {
public:
    static constexpr std::uint64_t kMaxData = 32u << 20; // compressed bytes searched per entry, at most

    // running: false asks a search to stop. searches: the run's allowance; null for none.
    EntryCorrector(ByteSource& source, std::function<bool()> running, SearchAllowance* searches = nullptr)
        : m_source(source), m_running(std::move(running)), m_searches(searches) {}

    static bool Searchable(std::uint16_t method);
    // compressedSize, crc, size: as the archive states them.
    CorrectionAttempt Correct(const EntryHeader& header, std::uint64_t compressedSize, std::uint32_t crc,
                              std::uint64_t size);

    // An encrypted entry's data, whose length (encryption header and code included) must be stated: a text-mode
    // transfer undone, else one flipped bit searched for. crc: where stated; AES entries without one are checked by
    // their code alone. searchFlips: false looks for a transfer only.
    CorrectionAttempt CorrectEncrypted(const EntryHeader& header, const Password& password,
                                       std::uint64_t compressedSize, std::optional<std::uint32_t> crc,
                                       std::uint64_t size, bool searchFlips = true);

private:
    struct Span;
    struct Stated {
        std::uint64_t compressedSize;
        std::uint32_t crc;
        std::uint64_t size;
    };

    struct SpanView;

    static std::optional<Stated> TextTransferDescriptor(const SpanView& view);
    static std::optional<DataCorrection> DropAddedCrs(const EntryHeader& header, const SpanView& view,
                                                      const Stated& stated);
    std::optional<DataCorrection> UndoTextTransfer(const EntryHeader& header, const SpanView& view,
                                                   SearchBudget& budget, const Stated& stated);
    std::optional<DataCorrection> UndoEncryptedTransfer(const EntryHeader& header, const Password& password,
                                                        std::uint64_t length, std::optional<std::uint32_t> crc,
                                                        std::uint64_t size, SearchBudget& budget);
    std::optional<DataCorrection> MovedByHeader(const EntryHeader& header, const SpanView& view, const Stated& stated);
    std::optional<DataCorrection> FlipBack(const EntryHeader& header, std::span<const std::uint8_t> data,
                                           SearchBudget& budget, const Stated& stated);

    ByteSource& m_source;
    std::function<bool()> m_running;
    SearchAllowance* m_searches;
};

} // namespace zr::recover
