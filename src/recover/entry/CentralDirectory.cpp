// Reading the central directory from the end record back.
#include "recover/entry/CentralDirectory.h"

#include "format/ByteCursor.h"
#include "format/CentralFileHeader.h"
#include "format/EndOfCentralDirectory.h"
#include "format/ExtraField.h"
#include "format/VolumeLayout.h"
#include "format/Zip64EndLocator.h"
#include "format/Zip64EndRecord.h"
#include "recover/io/ByteBuffer.h"

#include <algorithm>
#include <array>

namespace zr::recover {

namespace {

constexpr std::size_t kScanPiece = 1 << 20;

struct EndValues {
    std::int64_t start = 0; // of the end records (the ZIP64 one when there is one)
    std::uint32_t disk = 0;
    std::uint32_t directoryDisk = 0; // the part the directory begins on
    std::uint64_t entries = 0;
    std::uint64_t size = 0;
    std::uint64_t offset = 0;
};

// The ZIP64 end record's values for an end record whose fields defer to them, when the record sits right before its
// locator, as it normally does.
void ApplyZip64End(ByteSource& source, EndValues& end) {
    const std::int64_t at = end.start - static_cast<std::int64_t>(kZip64EndLocatorSize + kZip64EndRecordSize);
    std::array<std::uint8_t, kZip64EndRecordSize> bytes{};
    if (at < 0 || source.ReadAt(at, bytes.data(), bytes.size()) != bytes.size())
        return;
    if (const std::optional<Zip64EndRecord> record = DecodeZip64EndRecord(bytes)) {
        end.start = at;
        end.disk = record->disk;
        end.directoryDisk = record->directoryDisk;
        end.entries = record->entries;
        end.size = record->directorySize;
        end.offset = record->directoryOffset;
    }
}

// The last end record in the final 64 KiB whose directory fits before it; ZIP64 values where it defers to them.
std::optional<EndValues> FindEnd(ByteSource& source) {
    const std::int64_t size = source.Size();
    const auto tailLength =
        static_cast<std::size_t>(std::min<std::int64_t>(size, kEndRecordSize + kEndCommentMax + kZip64EndLocatorSize));
    std::int64_t tailStart = size - static_cast<std::int64_t>(tailLength);
    // A split archive's last part may be shorter than the tail: the part before it may be missing.
    if (const VolumeLayout* volumes = source.Volumes()) {
        const auto readable = volumes->Readable();
        if (!readable.empty() && readable.back().second == size)
            tailStart = std::max(tailStart, readable.back().first);
    }
    const auto tailSize = static_cast<std::size_t>(size - tailStart);
    std::vector<std::uint8_t> tail(tailSize);
    if (source.ReadAt(tailStart, tail.data(), tailSize) != tailSize)
        return std::nullopt;
    for (std::size_t i = tailSize >= kEndRecordSize ? tailSize - kEndRecordSize + 1 : 0; i-- > 0;) {
        const std::optional<EndOfCentralDirectory> record =
            DecodeEndOfCentralDirectory(std::span(tail).subspan(i, kEndRecordSize));
        if (!record)
            continue;
        EndValues end;
        end.start = tailStart + static_cast<std::int64_t>(i);
        end.disk = record->disk;
        end.directoryDisk = record->directoryDisk;
        end.entries = record->entries;
        end.size = record->directorySize;
        end.offset = record->directoryOffset;
        const bool deferred = record->entries == kZip64Marker16 || record->directorySize == kZip64SizeMarker ||
                              record->directoryOffset == kZip64SizeMarker;
        if (deferred && i >= kZip64EndLocatorSize &&
            DecodeZip64EndLocator(std::span(tail).subspan(i - kZip64EndLocatorSize, kZip64EndLocatorSize)))
            ApplyZip64End(source, end);
        if (end.size <= static_cast<std::uint64_t>(end.start))
            return end;
    }
    return std::nullopt;
}

// The ZIP64 record's values for the central header fields that hold the marker.
void ApplyZip64(std::span<const std::uint8_t> extra, const CentralFileHeader& header, CentralEntry& entry,
                std::uint32_t& diskStart) {
    ForEachExtraRecord(extra, [&](const ExtraRecord& record) {
        if (record.id != kZip64ExtraId)
            return true;
        // The record holds only the values whose 32-bit field is the marker, in this order; a value cut short is
        // not taken.
        ByteCursor in(record.data);
        const auto take = [&](std::uint64_t& out) {
            if (const std::uint64_t value = in.Le64(); in.Ok())
                out = value;
        };
        if (header.local.uncompressedSize == kZip64SizeMarker)
            take(entry.uncompressedSize);
        if (header.local.compressedSize == kZip64SizeMarker)
            take(entry.compressedSize);
        if (header.localHeaderOffset == kZip64SizeMarker) {
            std::uint64_t value = 0;
            take(value);
            entry.localOffset = static_cast<std::int64_t>(value);
        }
        if (header.diskStart == kZip64Marker16)
            if (const std::uint32_t value = in.Le32(); in.Ok())
                diskStart = value;
        return false;
    });
}

std::string FolderOf(const std::string& name) {
    const std::size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::string ExtensionOf(const std::string& name) {
    const std::size_t dot = name.find_last_of('.');
    const std::size_t slash = name.find_last_of('/');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string() : name.substr(dot);
}

} // namespace

CentralDirectory CentralDirectory::Read(ByteSource& source) {
    CentralDirectory directory;
    try {
        const std::optional<EndValues> end = FindEnd(source);
        if (!end)
            return directory;
        directory.m_found = true;
        directory.m_stated = end->entries;
        // Bytes added or lost before the directory move it; the distance to the end record tells by how much.
        const std::int64_t start = end->start - static_cast<std::int64_t>(end->size);
        // A split archive's offsets count from the start of their part.
        const VolumeLayout* volumes = source.Volumes();
        const std::int64_t partStart = volumes != nullptr ? volumes->PartStart(end->directoryDisk).value_or(0) : 0;
        const std::int64_t shift = start - partStart - static_cast<std::int64_t>(end->offset);
        directory.m_shift = shift;
        std::array<std::uint8_t, 4> first{};
        const bool aligned = source.ReadAt(start, first.data(), 4) == 4 && HasSignature(first, kCentralHeaderSignature);
        // A directory that does not begin where it should (bytes were added inside it) is searched further back,
        // as far again as its stated size.
        const std::int64_t from =
            aligned ? start : std::max<std::int64_t>(0, start - static_cast<std::int64_t>(end->size) - 4096);
        directory.ReadHeaders(source, from, end->start, end->disk, volumes);
        for (CentralEntry& entry : directory.m_entries)
            entry.localOffset = entry.localOffset < 0 ? -1 : entry.localOffset + shift;
        directory.m_stated = std::max<std::uint64_t>(directory.m_stated, directory.m_entries.size());
    } catch (const SourceReadError&) {
        // An unreadable directory is as good as none; what was read is kept.
    }
    directory.Index();
    return directory;
}

void CentralDirectory::ReadHeaders(ByteSource& source, std::int64_t from, std::int64_t to, std::uint32_t disk,
                                   const VolumeLayout* volumes) {
    ByteBuffer piece(kScanPiece + 3);
    std::vector<std::uint8_t> header;
    std::int64_t next = from; // signatures before it lie inside a header already read
    for (std::int64_t base = from; base + 4 <= to; base += kScanPiece) {
        const auto want = static_cast<std::size_t>(std::min<std::int64_t>(kScanPiece + 3, to - base));
        const std::size_t got = source.ReadAt(base, piece.data(), want);
        for (std::size_t i = 0; i + 4 <= got; ++i) {
            const std::int64_t at = base + static_cast<std::int64_t>(i);
            if (at < next || !HasSignature(std::span(piece.data() + i, 4), kCentralHeaderSignature))
                continue;
            std::array<std::uint8_t, kCentralHeaderSize> fixed{};
            if (at + static_cast<std::int64_t>(kCentralHeaderSize) > to ||
                source.ReadAt(at, fixed.data(), fixed.size()) != fixed.size())
                continue;
            const std::optional<CentralFileHeader> decoded = DecodeCentralFileHeader(fixed);
            if (!decoded)
                continue;
            const CentralFileHeader& h = *decoded;
            const std::size_t total = h.TotalSize();
            if ((h.local.versionNeeded & 0xFF) > 63 || h.local.nameLength == 0 ||
                at + static_cast<std::int64_t>(total) > to)
                continue;
            header.resize(std::size_t{h.local.nameLength} + h.local.extraLength);
            if (source.ReadAt(at + static_cast<std::int64_t>(kCentralHeaderSize), header.data(), header.size()) !=
                header.size())
                continue;
            CentralEntry entry;
            entry.name.assign(reinterpret_cast<const char*>(header.data()), h.local.nameLength);
            entry.flags = h.local.flags;
            entry.method = h.local.method;
            entry.crc = h.local.crc32;
            entry.compressedSize = h.local.compressedSize;
            entry.uncompressedSize = h.local.uncompressedSize;
            entry.localOffset = h.localHeaderOffset;
            std::uint32_t diskStart = h.diskStart;
            ApplyZip64(std::span(header).subspan(h.local.nameLength), h, entry, diskStart);
            entry.statedOffset = entry.localOffset;
            if (volumes != nullptr) {
                const std::optional<std::int64_t> part = volumes->PartStart(diskStart);
                entry.localOffset = part ? *part + entry.localOffset : -1;
                entry.statedOffset = entry.localOffset >= 0 ? entry.localOffset : entry.statedOffset;
            } else if (diskStart != kZip64Marker16 && diskStart != disk) {
                // An entry that begins on another part of a split archive is not in this file at that offset.
                entry.localOffset = -1;
            }
            m_entries.push_back(std::move(entry));
            next = at + static_cast<std::int64_t>(total);
        }
    }
}

void CentralDirectory::Index() {
    std::unordered_set<std::string> repeated;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const CentralEntry& entry = m_entries[i];
        if (entry.localOffset >= 0)
            m_byOffset.try_emplace(entry.localOffset, i);
        if (!m_byName.try_emplace(entry.name, i).second)
            repeated.insert(entry.name);
        ++m_folders[FolderOf(entry.name)];
        ++m_extensions[ExtensionOf(entry.name)];
    }
    for (const std::string& name : repeated)
        m_byName.erase(name);
}

const CentralEntry* CentralDirectory::Peek(std::int64_t offset, const std::string& name) const {
    const auto found = m_byOffset.find(offset);
    if (found != m_byOffset.end() && !m_matched.contains(found->second))
        return &m_entries[found->second];
    // Bytes added or lost inside the entries move the headers after them: the name still tells.
    const auto named = m_byName.find(name);
    if (named != m_byName.end() && !m_matched.contains(named->second))
        return &m_entries[named->second];
    return nullptr;
}

const CentralEntry* CentralDirectory::Match(std::int64_t offset, const std::string& name) {
    const CentralEntry* entry = Peek(offset, name);
    if (entry != nullptr)
        m_matched.insert(static_cast<std::size_t>(entry - m_entries.data()));
    return entry;
}

int CentralDirectory::NameSupport(const std::string& name, const CentralEntry& own) const {
    const auto count = [](const std::unordered_map<std::string, int>& counts, const std::string& key, bool self) {
        if (key.empty())
            return 0;
        const auto found = counts.find(key);
        return found == counts.end() ? 0 : found->second - (self ? 1 : 0);
    };
    const std::string folder = FolderOf(name);
    const std::string extension = ExtensionOf(name);
    return count(m_folders, folder, folder == FolderOf(own.name)) +
           count(m_extensions, extension, extension == ExtensionOf(own.name));
}

const CentralEntry* CentralDirectory::Named(const std::string& name) const {
    const auto found = m_byName.find(name);
    return found != m_byName.end() ? &m_entries[found->second] : nullptr;
}

const CentralEntry* CentralDirectory::At(std::int64_t offset) const {
    const auto found = m_byOffset.find(offset);
    return found != m_byOffset.end() ? &m_entries[found->second] : nullptr;
}

std::vector<std::int64_t> CentralDirectory::LocalOffsets() const {
    std::vector<std::int64_t> offsets;
    offsets.reserve(m_byOffset.size());
    for (const auto& [offset, index] : m_byOffset)
        offsets.push_back(offset);
    std::sort(offsets.begin(), offsets.end());
    return offsets;
}

std::vector<const CentralEntry*> CentralDirectory::Unmatched() const {
    std::vector<const CentralEntry*> left;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (!m_matched.contains(i))
            left.push_back(&m_entries[i]);
    return left;
}

} // namespace zr::recover
