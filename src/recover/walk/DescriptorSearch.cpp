// The forward search for a data descriptor that closes data of unknown length.
#include "recover/walk/DescriptorSearch.h"

#include "format/Signatures.h"
#include "recover/decode/Crc32.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace zr::recover {

namespace {

constexpr std::size_t kChunk = 1 << 20;
constexpr std::size_t kCrcPiece = 256 * 1024;

enum class Mark { None, Descriptor, Header, OtherRecord };

// What the 4 bytes at p begin: a descriptor, a local or central header, or another record of the archive's end.
Mark MarkAt(const std::uint8_t* p) {
    switch (ReadLe32(p)) {
    case kDataDescriptorSignature:
        return Mark::Descriptor;
    case kLocalHeaderSignature:
    case kCentralHeaderSignature:
        return Mark::Header;
    case kEndRecordSignature:
    case kZip64EndRecordSignature:
    case kZip64EndLocatorSignature:
        return Mark::OtherRecord;
    default:
        return Mark::None;
    }
}

} // namespace

DescriptorSearch::DescriptorSearch(ByteSource& source, ProgressMeter& meter)
    : m_source(source), m_meter(meter), m_scan(BufferFor(source, kChunk)), m_crcBuffer(BufferFor(source, kCrcPiece)) {}

std::uint32_t DescriptorSearch::CrcUpTo(std::int64_t end) {
    if (end < m_crcPosition) {
        m_crcPosition = m_dataStart;
        m_crc = 0;
    }
    Crc32 crc(m_crc);
    while (m_crcPosition < end) {
        const auto want = static_cast<std::size_t>(std::min<std::int64_t>(kCrcPiece, end - m_crcPosition));
        const std::size_t got = m_source.ReadAt(m_crcPosition, m_crcBuffer.data(), want);
        if (got == 0)
            break;
        crc.Update({m_crcBuffer.data(), got});
        m_crcPosition += static_cast<std::int64_t>(got);
    }
    m_crc = crc.Value();
    return m_crc;
}

bool DescriptorSearch::Accept(const DataDescriptorRecord& form, std::int64_t at, bool stored) {
    const auto distance = static_cast<std::uint64_t>(at - m_dataStart);
    const bool wide = form.length == 24 || form.length == 20;
    // A 32-bit size of data beyond 4 GiB wraps; only a CRC check makes such a match safe.
    const bool sizeAgrees =
        wide || !stored ? form.compressedSize == distance : form.compressedSize == (distance & 0xFFFFFFFF);
    if (!sizeAgrees)
        return false;
    if (!stored)
        return true;
    const bool lengthAgrees = form.uncompressedSize == form.compressedSize;
    return lengthAgrees && CrcUpTo(at) == form.crc;
}

std::optional<DataDescriptorRecord> DescriptorSearch::Examine(std::int64_t position, bool descriptorSignature,
                                                              bool stored, bool zip64) {
    std::array<std::uint8_t, DataDescriptor::kMaxLength> bytes{};
    std::array<DataDescriptorRecord, 4> forms{};
    if (descriptorSignature) {
        const std::size_t got = m_source.ReadAt(position, bytes.data(), bytes.size());
        const std::size_t count = DataDescriptor::Forms({bytes.data(), got}, zip64, forms);
        for (std::size_t i = 0; i < count; ++i)
            if (forms[i].signature && Accept(forms[i], position, stored))
                return forms[i];
        return std::nullopt;
    }
    // Forms without a signature that end exactly at position: 12 bytes (32-bit sizes) or 20 bytes (64-bit).
    for (const std::size_t length : {std::size_t{12}, std::size_t{20}}) {
        const std::int64_t at = position - static_cast<std::int64_t>(length);
        if (at < m_dataStart)
            continue;
        const std::size_t got = m_source.ReadAt(at, bytes.data(), length);
        const std::size_t count = DataDescriptor::Forms({bytes.data(), got}, zip64, forms);
        for (std::size_t i = 0; i < count; ++i)
            if (!forms[i].signature && forms[i].length == length && Accept(forms[i], at, stored))
                return forms[i];
    }
    return std::nullopt;
}

DescriptorSearchResult DescriptorSearch::Find(std::int64_t dataStart, bool stored, bool zip64) {
    m_dataStart = m_crcPosition = dataStart;
    m_crc = 0;
    DescriptorSearchResult result;
    const std::int64_t end = m_source.Size();
    result.nextHeader = end;
    bool headerSeen = false;
    std::int64_t base = dataStart;
    // Reads grow from a small first one: most descriptors lie close behind a small entry's start.
    std::size_t readSize = std::min<std::size_t>(4096, m_scan.size());
    while (base < end) {
        if (!m_meter.Running()) {
            result.stopped = true;
            return result;
        }
        const std::size_t got = m_source.ReadAt(base, m_scan.data(), readSize);
        const bool last = got < readSize || base + static_cast<std::int64_t>(got) >= end;
        readSize = std::min(readSize * 2, m_scan.size());
        // Positions whose 4 signature bytes lie in this chunk; the rest is read again with the next one.
        const std::size_t limit = got >= 4 ? got - 3 : 0;
        for (std::size_t i = 0; i < limit;) {
            const auto* hit =
                static_cast<const std::uint8_t*>(std::memchr(m_scan.data() + i, kSignatureFirstByte, limit - i));
            if (hit == nullptr)
                break;
            i = static_cast<std::size_t>(hit - m_scan.data());
            const std::int64_t position = base + static_cast<std::int64_t>(i);
            const Mark mark = MarkAt(hit);
            if (mark == Mark::Header && !headerSeen) {
                headerSeen = true;
                result.nextHeader = position;
            }
            if (mark != Mark::None) {
                result.descriptor = Examine(position, mark == Mark::Descriptor, stored, zip64);
                if (result.descriptor)
                    return result;
            }
            ++i;
        }
        if (last)
            break;
        base += static_cast<std::int64_t>(limit);
    }
    // The data may run up to a descriptor at the very end of a cut archive.
    result.descriptor = Examine(end, false, stored, zip64);
    return result;
}

} // namespace zr::recover
