// The Advanced scan's records kept compactly: a few fixed bytes per entry and each name once, by its length. A
// full RecoveredEntry, or any one of its fields, is made when asked for.
#pragma once

#include "scan/FoundEntry.h"
#include "scan/RecoveredEntry.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace zr {

class RecoveredEntries {
public:
    // A store may hold millions of entries: it is handed over by moving or swapping, never copied.
    RecoveredEntries() = default;
    RecoveredEntries(const RecoveredEntries&) = delete;
    RecoveredEntries& operator=(const RecoveredEntries&) = delete;
    RecoveredEntries(RecoveredEntries&&) = default;
    RecoveredEntries& operator=(RecoveredEntries&&) = default;

    std::size_t Size() const { return m_entries.size(); }
    bool Empty() const { return m_entries.empty(); }
    void Clear();
    // Keeps what the record of found holds.
    void Append(const FoundEntry& found);

    // The record of entry i as the scan would have filled it; i < Size().
    RecoveredEntry At(std::size_t i) const;
    // Single fields of entry i, as the record holds them.
    std::u16string FileName(std::size_t i) const;
    std::u16string DateTime(std::size_t i) const;
    std::uint32_t CompressedSize(std::size_t i) const { return m_entries[i].compressedSize; }
    std::uint32_t UncompressedSize(std::size_t i) const { return m_entries[i].uncompressedSize; }
    std::int64_t DataOffset(std::size_t i) const;
    std::int64_t HeaderOffset(std::size_t i) const { return m_entries[i].headerOffset; }

    // The bytes the entries and names take, for measuring.
    std::size_t MemoryUsed() const;

private:
    struct Entry {
        std::int64_t headerOffset;
        std::uint64_t nameAt; // in the name blocks: block number times the block size, plus the place in it
        std::uint32_t compressedSize;
        std::uint32_t uncompressedSize;
        std::uint32_t dataDistance; // from the header to the data: 30 bytes, the name and the extra area
        std::uint16_t nameLength;
        std::uint16_t dosDate;
        std::uint16_t dosTime;
    };
    static constexpr std::size_t kNameBlock = 64 * 1024; // far above the longest name a record holds

    FoundEntry Found(std::size_t i) const;

    std::deque<Entry> m_entries; // grows without copying what it holds
    std::vector<std::unique_ptr<std::uint8_t[]>> m_nameBlocks;
    std::size_t m_nameBlockUsed = kNameBlock;
};

} // namespace zr
