// The byte layouts a repaired archive is written with: local header, data descriptor, central directory header
// and the end records, with ZIP64 fields wherever a count, size or offset does not fit.
#pragma once

#include <cstdint>
#include <string>

namespace zr::recover {

constexpr std::uint64_t kMax32 = 0xFFFFFFFF;
constexpr std::uint64_t kMax16 = 0xFFFF;

struct ZipEntryRecord {
    std::string name;  // the stored bytes
    std::string extra; // records to keep, without ZIP64 ones
    std::uint16_t versionNeeded = 20;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint16_t modTime = 0;
    std::uint16_t modDate = 0;
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
    std::uint64_t localHeaderOffset = 0;
    bool directory = false;
    bool descriptor = false; // flag bit 3 stays set and a signed descriptor follows the data
};

class ZipRecords {
public:
    // Whether the local header needs ZIP64 sizes.
    static bool LocalNeedsZip64(const ZipEntryRecord& entry);
    // The version needed with ZIP64 taken into account; the same in the local and the central header.
    static std::uint16_t VersionNeeded(const ZipEntryRecord& entry);
    static std::string LocalHeader(const ZipEntryRecord& entry);
    static std::string Descriptor(const ZipEntryRecord& entry);
    static std::string CentralHeader(const ZipEntryRecord& entry);
    static std::string EndRecords(std::uint64_t entryCount, std::uint64_t centralOffset, std::uint64_t centralSize);
};

} // namespace zr::recover
