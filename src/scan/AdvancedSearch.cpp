// The Advanced scan: a window at every offset, headers read field by field, data descriptors searched for.
#include "scan/AdvancedSearch.h"

#include "format/DataDescriptorRecord.h"
#include "format/SignatureSearch.h"
#include "scan/FirstZip64Record.h"
#include "scan/RecoveredEntry.h"

#include <algorithm>

namespace zr {

namespace {

// Enough for one signature window; real scans use far more.
constexpr std::size_t kMinimumCapacity = 16;
constexpr std::uint16_t kDeflate = 8;
constexpr std::uint16_t kDescriptorFlag = 0x0008;

std::uint32_t Saturate32(std::uint64_t v) {
    return v > kZip64SizeMarker ? kZip64SizeMarker : static_cast<std::uint32_t>(v);
}

} // namespace

AdvancedSearch::AdvancedSearch(ByteSource& source, const FoundEntrySink& sink, std::size_t capacity)
    : m_view(source, std::max<std::size_t>(capacity, kMinimumCapacity)), m_length(m_view.Size()), m_sink(sink) {}

void AdvancedSearch::Run() {
    std::int64_t position = 0;
    while (position < m_length) {
        // Each window after the first begins 3 bytes before the position reached.
        const std::int64_t offset = FindSignature(position > 3 ? position - 3 : position, false);
        if (offset < 0 || !ReadEntry(offset, position))
            return;
    }
}

// The first window at or after from that holds a local header signature (or, if asked, a data descriptor
// signature); -1 when none is left.
std::int64_t AdvancedSearch::FindSignature(std::int64_t from, bool orDescriptor) {
    for (std::int64_t x = from; x <= m_length - 4;) {
        std::size_t available = 0;
        const std::uint8_t* p = m_view.Load(x, 4, available);
        if (available < 4)
            return -1;
        const std::uint8_t* hit = orDescriptor ? FindHeaderOrDescriptorSignature(p, p + available)
                                               : FindLocalHeaderSignature(p, p + available);
        if (hit)
            return x + (hit - p);
        x += static_cast<std::int64_t>(available) - 3;
    }
    return -1;
}

// Reads the header whose signature is at offset and sets where the search goes on. False when the file ends
// inside the fixed header or the name: the search ends there.
bool AdvancedSearch::ReadEntry(std::int64_t offset, std::int64_t& next) {
    std::uint8_t fixed[kLocalHeaderSize];
    if (m_view.Copy(offset, fixed, sizeof fixed) < sizeof fixed)
        return false;
    const LocalFileHeader header = DecodeLocalFileHeader(fixed);
    const std::int64_t nameStart = offset + static_cast<std::int64_t>(kLocalHeaderSize);
    if (m_length - nameStart < header.nameLength)
        return false;
    // Only the units the record holds are needed.
    std::uint8_t name[kRecordNameUnits];
    const std::size_t stored = m_view.Copy(nameStart, name, std::min<std::size_t>(header.nameLength, sizeof name));
    const std::size_t untilZero = static_cast<std::size_t>(std::find(name, name + stored, 0) - name);
    const std::int64_t afterName = nameStart + header.nameLength;
    std::uint64_t compressed = header.compressedSize;
    std::uint64_t uncompressed = header.uncompressedSize;
    if (compressed == 0 && uncompressed == 0 && (header.method == kDeflate || (header.flags & kDescriptorFlag)))
        SearchDescriptor(afterName, compressed, uncompressed);
    std::uint64_t skip = compressed;
    if (header.compressedSize == kZip64SizeMarker || header.uncompressedSize == kZip64SizeMarker)
        skip = ReadZip64Sizes(afterName, header.extraLength, compressed, uncompressed);
    next = afterName;
    if (compressed == 0 && uncompressed == 0)
        return true;
    const std::int64_t dataOffset = afterName + header.extraLength;
    FoundEntry found;
    found.name = {name, untilZero};
    found.dosDate = header.modDate;
    found.dosTime = header.modTime;
    found.compressedSize = Saturate32(compressed);
    found.uncompressedSize = Saturate32(uncompressed);
    found.dataOffset = dataOffset;
    found.headerOffset = offset;
    m_sink(found);
    const bool pastEnd = dataOffset >= m_length || skip >= static_cast<std::uint64_t>(m_length - dataOffset);
    next = pastEnd ? std::max(m_length, dataOffset) : dataOffset + static_cast<std::int64_t>(skip);
    return true;
}

// Looks from 3 bytes before the end of the name for the first data descriptor or local header signature; a
// descriptor gives the sizes, a header first leaves them 0.
void AdvancedSearch::SearchDescriptor(std::int64_t afterName, std::uint64_t& compressed, std::uint64_t& uncompressed) {
    if (afterName >= m_length)
        return;
    const std::int64_t found = FindSignature(afterName - 3, true);
    if (found < 0)
        return;
    std::uint8_t descriptor[DataDescriptorLength(true, 4)] = {};
    m_view.Copy(found, descriptor, sizeof descriptor); // bytes past the end of the file count as 0
    if (!HasSignature(descriptor, kDataDescriptorSignature))
        return;
    if (const std::optional<DataDescriptorRecord> record = DecodeDataDescriptor(descriptor, true, 4)) {
        compressed = record->compressedSize;
        uncompressed = record->uncompressedSize;
    }
}

// The sizes of a ZIP64 entry from the first record of its extra area; returns how far to skip past the data.
// The record replaces a size only where its 8 bytes lie in the file. A compressed size that is not the marker is
// a real size and stays; one that is and gets no value from the record is unknown: nothing is skipped.
std::uint64_t AdvancedSearch::ReadZip64Sizes(std::int64_t extraStart, std::uint16_t extraLength,
                                             std::uint64_t& compressed, std::uint64_t& uncompressed) {
    std::uint8_t extra[kFirstZip64RecordBytes] = {};
    const std::size_t got = m_view.Copy(extraStart, extra, std::min<std::size_t>(extraLength, sizeof extra));
    const Zip64Sizes sizes = FirstZip64RecordSizes({extra, got});
    if (sizes.uncompressed)
        uncompressed = *sizes.uncompressed;
    if (compressed != kZip64SizeMarker)
        return compressed;
    if (!sizes.compressed)
        return 0;
    compressed = *sizes.compressed;
    return compressed;
}

} // namespace zr
