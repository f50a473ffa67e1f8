// The Standard scan: finds local headers in 1 MiB chunks (jumping over entry data), then reports each entry.
#include "scan/StandardScan.h"

#include "format/DataDescriptorRecord.h"
#include "format/ExtraField.h"
#include "format/SignatureSearch.h"
#include "scan/EntryName.h"
#include "scan/FirstZip64Record.h"
#include "scan/ScanEntryInfo.h"

#include <algorithm>
#include <cstring>

namespace zr {

namespace {

constexpr std::int64_t kChunkSize = 1048576;
// The last chunk position searched, so that a whole 30-byte header fits in the chunk.
constexpr std::int64_t kLastChunkPosition = kChunkSize - 31;
// The next chunk is read from this many bytes before the position reached.
constexpr std::int64_t kChunkOverlap = 30;
constexpr std::int64_t kProgressStep = 10000;
constexpr std::uint16_t kLongestName = 1024;
constexpr std::uint16_t kZip64VersionNeeded = 45;
constexpr std::uint16_t kDescriptorFlag = 0x0008;

} // namespace

StandardScan::StandardScan(ArchiveReader& file, std::vector<std::int64_t>& offsets, ScanTarget* target,
                           const std::atomic<int>& running, std::size_t tailBlock)
    : m_file(file), m_offsets(offsets), m_target(target), m_running(running),
      m_tailBlock(std::clamp<std::size_t>(tailBlock, 4, kDefaultTailBlock)) {}

bool StandardScan::Run(std::int64_t startOffset, std::int64_t endOffset) {
    m_length = m_file.GetLength();
    if (m_length <= 0)
        return false;
    const std::int64_t start = startOffset <= m_length ? startOffset : 0;
    const bool endInRange = endOffset != 0 && startOffset < endOffset && endOffset <= m_length;
    const std::int64_t range = endInRange ? endOffset - startOffset : m_length - startOffset;
    m_file.Seek(start);
    // Without a whole chunk in the range, only the tail is read: a buffer of the file's size is enough.
    // Not zero-filled: only bytes that were read are searched.
    m_bufferSize =
        range >= kChunkSize ? kChunkSize : static_cast<std::size_t>(std::clamp<std::int64_t>(m_length, 4, kChunkSize));
    m_buffer.reset(new std::uint8_t[m_bufferSize]);
    m_pos = start;
    SearchChunks(range / kChunkSize);
    SearchTail(start + range);
    m_buffer.reset();
    return Walk();
}

void StandardScan::ReportProgress(std::int64_t perMille) {
    if (m_target)
        m_target->OnScanProgress(perMille);
}

void StandardScan::SendProgress(std::int64_t position) {
    const double perMille = static_cast<double>(position) / static_cast<double>(m_length) * 1000.0;
    ReportProgress(static_cast<std::int64_t>(perMille));
}

// Sends the progress and tells whether the scan may go on; a stop request is kept.
bool StandardScan::SendProgressAndCheck(std::int64_t position) {
    SendProgress(position);
    if (!Running())
        m_stopped = true;
    return !m_stopped;
}

// Steps the search over positions without a signature up to position, with the progress at every multiple of
// 10000 on the way. False when a stop was requested: the search then rests at the multiple where it was seen.
bool StandardScan::AdvanceTo(std::int64_t position) {
    for (std::int64_t m = (m_pos / kProgressStep + 1) * kProgressStep; m <= position; m += kProgressStep) {
        if (!SendProgressAndCheck(m)) {
            m_pos = m;
            return false;
        }
    }
    m_pos = position;
    return true;
}

// Chunk overlaps and the tail pass can meet a header again; each offset is kept once.
void StandardScan::Record(std::int64_t offset) {
    if (m_offsets.empty() || offset > m_offsets.back())
        m_offsets.push_back(offset);
}

void StandardScan::SearchChunks(std::int64_t chunkCount) {
    for (std::int64_t k = 0; k < chunkCount && Running(); ++k) {
        const std::int64_t chunkStart = m_file.GetPosition();
        m_pos = chunkStart;
        const std::size_t got = m_file.Read(m_buffer.get(), kChunkSize);
        std::fill(m_buffer.get() + got, m_buffer.get() + kChunkSize, 0);
        k += SearchChunk(chunkStart);
        m_file.Seek(m_pos - kChunkOverlap);
        if (m_stopped)
            return;
    }
}

// Searches one chunk; returns how many further chunks the entry data covers when it runs past this chunk.
std::int64_t StandardScan::SearchChunk(std::int64_t chunkStart) {
    const std::uint8_t* buffer = m_buffer.get();
    std::int64_t j = 0;
    while (j <= kLastChunkPosition) {
        const std::uint8_t* hit = FindLocalHeaderSignature(buffer + j, buffer + kLastChunkPosition + 4);
        const std::int64_t found = hit ? hit - buffer : kLastChunkPosition + 1;
        if (!AdvanceTo(chunkStart + found) || !hit)
            return 0;
        const LocalFileHeader header =
            DecodeLocalFileHeader(std::span<const std::uint8_t, kLocalHeaderSize>(hit, kLocalHeaderSize));
        std::int64_t chunksSkipped = 0;
        bool jump = false;
        if (header.nameLength > kLongestName) {
            j = found + kLocalHeaderSize;
            m_pos += kLocalHeaderSize;
        } else {
            Record(chunkStart + found);
            // 0xFFFFFFFF marks a ZIP64 entry whose real size is elsewhere: step over the header only.
            const std::int64_t dataSize = header.compressedSize == kZip64SizeMarker ? 0 : header.compressedSize;
            const std::int64_t end = found + static_cast<std::int64_t>(kLocalHeaderSize) + dataSize;
            const std::int64_t q = end / kChunkSize;
            if (q == 0) {
                j = end;
                m_pos = chunkStart + end;
            } else {
                chunksSkipped = q - 1;
                m_pos = chunkStart + q * kChunkSize;
                jump = true;
            }
        }
        if (!SendProgressAndCheck(m_pos) || jump)
            return chunksSkipped;
    }
    return 0;
}

// Searches every 4-byte window from the current file position to the end of the range; the progress position
// goes on from where the chunk search left it.
void StandardScan::SearchTail(std::int64_t rangeEnd) {
    if (m_stopped || !Running())
        return;
    std::int64_t x = m_file.GetPosition();
    const std::int64_t delta = m_pos - x;
    while (x <= rangeEnd - 4) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::int64_t>(std::min(m_tailBlock, m_bufferSize), rangeEnd - x));
        m_file.Seek(x);
        const std::size_t got = m_file.Read(m_buffer.get(), want);
        const std::uint8_t* begin = m_buffer.get();
        const std::uint8_t* cursor = begin;
        while (const std::uint8_t* hit = FindLocalHeaderSignature(cursor, begin + got)) {
            const std::int64_t offset = x + (hit - begin);
            if (!AdvanceTo(offset + delta))
                return;
            Record(offset);
            m_pos += 4;
            if (!SendProgressAndCheck(m_pos))
                return;
            cursor = hit + 4;
        }
        const std::int64_t next = x + std::max<std::int64_t>(cursor - begin, static_cast<std::int64_t>(got) - 3);
        if (!AdvanceTo(next + delta) || got < want)
            return;
        x = next;
    }
}

bool StandardScan::Walk() {
    const std::size_t n = m_offsets.size();
    if (n == 0) {
        ReportProgress(1000);
        return false;
    }
    ReportProgress(0);
    for (std::size_t i = 0; i < n && Running(); ++i) {
        const double perMille = static_cast<double>(i) / static_cast<double>(n) * 1000.0;
        ReportProgress(static_cast<std::int64_t>(perMille));
        if (!WalkEntry(i))
            return false;
    }
    ReportProgress(1000);
    return true;
}

bool StandardScan::WalkEntry(std::size_t i) {
    std::uint8_t raw[kLocalHeaderSize];
    m_file.Seek(m_offsets[i]);
    if (m_file.Read(raw, sizeof raw) < sizeof raw)
        return true;
    const LocalFileHeader header = DecodeLocalFileHeader(raw);
    if (header.signature != kLocalHeaderSignature)
        return true;
    const std::int64_t afterHeader = m_offsets[i] + static_cast<std::int64_t>(kLocalHeaderSize);
    std::int64_t compressed = header.compressedSize;
    std::int64_t uncompressed = header.uncompressedSize;
    if (afterHeader + 12 < m_length && (header.flags & kDescriptorFlag) && i + 1 < m_offsets.size() &&
        !ApplyDescriptor(i, header, compressed, uncompressed))
        return false;
    const bool nameFits = afterHeader + header.nameLength < m_length;
    if (header.versionNeeded != kZip64VersionNeeded && !nameFits)
        return true;
    ScanEntryInfo info;
    if (nameFits)
        info.strFileName = ReadName(header.nameLength);
    if (header.versionNeeded == kZip64VersionNeeded)
        ApplyZip64Extra(header.extraLength, compressed, uncompressed);
    info.nCompressedSize = compressed;
    info.nUncompressedSize = uncompressed;
    info.nHeaderOffset = m_offsets[i];
    if (m_target)
        m_target->OnScanEntry(info);
    return true;
}

// The sizes of an entry written with a data descriptor: the 8 bytes in front of the next header found. False, and
// the walk ends there, when the next header lies so near the start of the file that no descriptor fits before it.
bool StandardScan::ApplyDescriptor(std::size_t i, const LocalFileHeader& header, std::int64_t& compressed,
                                   std::int64_t& uncompressed) {
    const std::int64_t back = m_file.GetPosition();
    std::uint8_t descriptor[16] = {};
    if (m_offsets[i + 1] < 16)
        return false;
    m_file.Seek(m_offsets[i + 1] - 16);
    m_file.Read(descriptor, sizeof descriptor);
    if (header.compressedSize == 0 && header.uncompressedSize == 0) {
        // Read as a descriptor with its signature, but the signature is not tested.
        if (const std::optional<DataDescriptorRecord> record = DecodeDataDescriptor(descriptor, true, 4)) {
            compressed = static_cast<std::int64_t>(record->compressedSize);
            uncompressed = static_cast<std::int64_t>(record->uncompressedSize);
        }
    }
    m_file.Seek(back);
    return true;
}

// The sizes from a ZIP64 record when it is the first record of the extra area; a short record gives what it holds.
// Only the start of the area matters, so only it is read.
void StandardScan::ApplyZip64Extra(std::uint16_t extraLength, std::int64_t& compressed, std::int64_t& uncompressed) {
    if (m_file.GetPosition() + extraLength >= m_length)
        return;
    std::uint8_t extra[kFirstZip64RecordBytes] = {};
    const std::size_t taken = std::min<std::size_t>(extraLength, sizeof extra);
    m_file.Read(extra, taken);
    const Zip64Sizes sizes = FirstZip64RecordSizes({extra, taken});
    if (sizes.uncompressed)
        uncompressed = static_cast<std::int64_t>(*sizes.uncompressed);
    if (sizes.compressed)
        compressed = static_cast<std::int64_t>(*sizes.compressed);
}

std::u16string StandardScan::ReadName(std::uint16_t nameLength) {
    std::vector<std::uint8_t> name(nameLength + 1u, 0);
    m_file.Read(name.data(), nameLength);
    return WidenEntryName(name.data(), nameLength);
}

} // namespace zr
