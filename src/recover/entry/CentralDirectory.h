// The archive's own central directory, as a second witness for each entry's CRC-32, sizes and name. Found from
// the end record; read whole or in part (each central header found in its stretch is taken on its own). Never
// trusted alone: the walk still finds every entry from its local header, and only compares.
#pragma once

#include "format/ByteSource.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zr::recover {

struct CentralEntry {
    std::string name; // the stored bytes
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
    std::int64_t localOffset = 0;  // where its local header should be in this file
    std::int64_t statedOffset = 0; // the offset as the directory states it
};

class CentralDirectory {
public:
    // Looks for the end record in the last 64 KiB and reads the central headers before it; an archive without
    // one gives an empty directory with Found() false. Raises nothing: an unreadable end counts as not found.
    static CentralDirectory Read(ByteSource& source);

    bool Found() const { return m_found; }
    // How many entries the end record says the directory holds (at least the headers read).
    std::uint64_t StatedEntries() const { return m_stated; }
    // How far the directory lies from where its end record places it: bytes added (> 0) or lost before it.
    std::int64_t Shift() const { return m_shift; }
    const std::vector<CentralEntry>& Entries() const { return m_entries; }

    // The entry that names a local header at offset, or else the one entry of that name; each is given once.
    const CentralEntry* Match(std::int64_t offset, const std::string& name);
    // What Match would give now, without taking it.
    const CentralEntry* Peek(std::int64_t offset, const std::string& name) const;
    // The one entry of that name, matched or not; null when none or several have it.
    const CentralEntry* Named(const std::string& name) const;
    // The entry whose local header should be at offset, matched or not; null when none is.
    const CentralEntry* At(std::int64_t offset) const;
    // Where the entries' local headers should be, each once, in increasing order.
    std::vector<std::int64_t> LocalOffsets() const;
    // How many entries besides own share name's folder, plus how many share its extension: a witness between two
    // readings of one name, where one has a flipped bit.
    int NameSupport(const std::string& name, const CentralEntry& own) const;
    // The entries no local header was matched to, in directory order.
    std::vector<const CentralEntry*> Unmatched() const;

private:
    // disk: the number of the part this file is; 0 unless the archive was split. volumes: the parts when source is
    // a whole split archive, whose entries' offsets count from their own part's start.
    void ReadHeaders(ByteSource& source, std::int64_t from, std::int64_t to, std::uint32_t disk,
                     const VolumeLayout* volumes);
    void Index();

    bool m_found = false;
    std::uint64_t m_stated = 0;
    std::int64_t m_shift = 0;
    std::vector<CentralEntry> m_entries;
    std::unordered_map<std::int64_t, std::size_t> m_byOffset;
    std::unordered_map<std::string, std::size_t> m_byName; // names given once only
    std::unordered_set<std::size_t> m_matched;
    std::unordered_map<std::string, int> m_folders; // entries per folder part of the name
    std::unordered_map<std::string, int> m_extensions;
};

} // namespace zr::recover
