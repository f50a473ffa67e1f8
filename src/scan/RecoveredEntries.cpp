// The Advanced scan's records kept compactly, made whole on demand.
#include "scan/RecoveredEntries.h"

#include "scan/DateText.h"

#include <algorithm>
#include <cstring>

namespace zr {

void RecoveredEntries::Clear() {
    m_entries.clear();
    m_nameBlocks.clear();
    // Marking the current block as full makes the first Append with a non-empty name allocate a
    // block.
    m_nameBlockUsed = kNameBlock;
}

void RecoveredEntries::Append(const FoundEntry& found) {
    const std::size_t length = std::min(found.name.size(), kRecordNameUnits);
    // A name that does not fit in the rest of the current block starts a new block and leaves that
    // rest unused, so a name never spans two blocks; Found relies on this.
    if (length > 0 && kNameBlock - m_nameBlockUsed < length) {
        m_nameBlocks.push_back(std::make_unique<std::uint8_t[]>(kNameBlock));
        m_nameBlockUsed = 0;
    }
    std::uint64_t nameAt = 0; // an empty name has no place
    if (length > 0) {
        // For example, block 2 with 100 bytes used gives 2 × 65536 + 100 = 131172, and Found turns
        // that back into 131172 / 65536 = 2 and 131172 % 65536 = 100.
        nameAt = (m_nameBlocks.size() - 1) * kNameBlock + m_nameBlockUsed;
        std::memcpy(m_nameBlocks.back().get() + m_nameBlockUsed, found.name.data(), length);
        m_nameBlockUsed += length;
    }
    // The data offset is kept as a 32-bit distance from the header offset, and DataOffset adds it
    // back.
    m_entries.push_back({found.headerOffset, nameAt, found.compressedSize, found.uncompressedSize,
                         static_cast<std::uint32_t>(found.dataOffset - found.headerOffset),
                         static_cast<std::uint16_t>(length), found.dosDate, found.dosTime});
}

FoundEntry RecoveredEntries::Found(std::size_t i) const {
    const Entry& e = m_entries[i];
    FoundEntry found;
    // An empty name leaves found.name empty, and its nameAt of 0 is never looked up.
    if (e.nameLength > 0)
        found.name = {m_nameBlocks[e.nameAt / kNameBlock].get() + e.nameAt % kNameBlock, e.nameLength};
    found.dosDate = e.dosDate;
    found.dosTime = e.dosTime;
    found.compressedSize = e.compressedSize;
    found.uncompressedSize = e.uncompressedSize;
    found.dataOffset = DataOffset(i);
    found.headerOffset = e.headerOffset;
    return found;
}

RecoveredEntry RecoveredEntries::At(std::size_t i) const {
    RecoveredEntry record;
    FillRecoveredEntry(Found(i), DateTime(i), record);
    return record;
}

std::u16string RecoveredEntries::FileName(std::size_t i) const {
    const FoundEntry found = Found(i);
    // Each stored byte becomes the UTF-16 unit of the same value, as in the record.
    std::u16string name(found.name.begin(), found.name.end());
    std::replace(name.begin(), name.end(), u'/', u'\\');
    return name;
}

std::u16string RecoveredEntries::DateTime(std::size_t i) const {
    return FormatDosDateTime(m_entries[i].dosDate, m_entries[i].dosTime);
}

std::int64_t RecoveredEntries::DataOffset(std::size_t i) const {
    return m_entries[i].headerOffset + m_entries[i].dataDistance;
}

std::size_t RecoveredEntries::MemoryUsed() const {
    // Whole name blocks are counted, including their unused tails; the deque's own bookkeeping is
    // not.
    return m_entries.size() * sizeof(Entry) + m_nameBlocks.size() * kNameBlock;
}

} // namespace zr
