// Finds where data of unknown length ends: at a data descriptor whose compressed size equals the distance from the
// data's start, either carrying its signature or ending right before the next header (or the end of the file).
#pragma once

#include "format/ByteSource.h"
#include "recover/entry/DataDescriptor.h"
#include "recover/io/ByteBuffer.h"
#include "recover/io/ProgressMeter.h"

#include <cstdint>
#include <optional>

namespace zr::recover {

struct DescriptorSearchResult {
    std::optional<DataDescriptorRecord> descriptor; // the data ends at dataStart + descriptor->compressedSize
    std::int64_t nextHeader = 0;                    // first local or central header after the data start, or the end
    bool stopped = false;
};

class DescriptorSearch {
public:
    DescriptorSearch(ByteSource& source, ProgressMeter& meter);

    // stored: the data is its own decoded form, so a candidate must also agree in CRC-32 and uncompressed size;
    // otherwise only the compressed size can be compared. Raises SourceReadError.
    DescriptorSearchResult Find(std::int64_t dataStart, bool stored, bool zip64);

private:
    bool Accept(const DataDescriptorRecord& form, std::int64_t at, bool stored);
    std::uint32_t CrcUpTo(std::int64_t end);
    // Checks the descriptor forms that a signature at position allows.
    std::optional<DataDescriptorRecord> Examine(std::int64_t position, bool descriptorSignature, bool stored,
                                                bool zip64);

    ByteSource& m_source;
    ProgressMeter& m_meter;
    ByteBuffer m_scan;
    ByteBuffer m_crcBuffer;
    std::int64_t m_dataStart = 0;
    std::int64_t m_crcPosition = 0;
    std::uint32_t m_crc = 0;
};

} // namespace zr::recover
