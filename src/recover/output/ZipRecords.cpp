// Encoding the records of a written archive, little-endian.
#include "recover/output/ZipRecords.h"

#include "format/ExtraField.h"
#include "format/Signatures.h"

#include <algorithm>

namespace zr::recover {

namespace {

constexpr std::uint16_t kZip64Version = 45;
constexpr std::uint16_t kUnixHost = 3;
// Unix permission bits, rw-r--r-- for files and drwxr-xr-x for folders (with their type bits).
// They go in the upper 16 bits of the external attributes.
constexpr std::uint32_t kFileMode = 0100644;
constexpr std::uint32_t kDirectoryMode = 040755;
// The MS-DOS directory attribute, in the low byte of the external attributes.
constexpr std::uint32_t kDosDirectory = 0x10;

// Appends the low width bytes of value, lowest first: Put(out, 0x1234, 2) appends 0x34, then 0x12.
void Put(std::string& out, std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Any value of 0xFFFFFFFF or more becomes 0xFFFFFFFF, which sends readers to the ZIP64 record.
std::uint64_t Clamp32(std::uint64_t value) {
    return std::min(value, kMax32);
}

bool CentralNeedsZip64(const ZipEntryRecord& e) {
    // Unlike the local header, the central header also holds the header offset, so a large offset
    // alone calls for ZIP64 here.
    return e.compressedSize >= kMax32 || e.uncompressedSize >= kMax32 || e.localHeaderOffset >= kMax32;
}

} // namespace

bool ZipRecords::LocalNeedsZip64(const ZipEntryRecord& e) {
    // The test is >= because 0xFFFFFFFF itself is the marker and cannot stand as a real size.
    return e.compressedSize >= kMax32 || e.uncompressedSize >= kMax32;
}

std::uint16_t ZipRecords::VersionNeeded(const ZipEntryRecord& e) {
    // Both headers state the same number, so a local header without a ZIP64 record still states at
    // least 45 when only the offset is large.
    return LocalNeedsZip64(e) || CentralNeedsZip64(e) ? std::max(e.versionNeeded, kZip64Version) : e.versionNeeded;
}

std::string ZipRecords::LocalHeader(const ZipEntryRecord& e) {
    const bool zip64 = LocalNeedsZip64(e);
    std::string out;
    Put(out, kLocalHeaderSignature, 4);
    Put(out, VersionNeeded(e), 2);
    Put(out, e.flags, 2);
    Put(out, e.method, 2);
    Put(out, e.modTime, 2);
    Put(out, e.modDate, 2);
    Put(out, e.crc, 4);
    Put(out, zip64 ? kMax32 : e.compressedSize, 4);
    Put(out, zip64 ? kMax32 : e.uncompressedSize, 4);
    Put(out, e.name.size(), 2);
    // 20 bytes for the ZIP64 record: a 2-byte id, a 2-byte length and two 8-byte sizes.
    Put(out, e.extra.size() + (zip64 ? 20 : 0), 2);
    out += e.name;
    // The local ZIP64 record holds both sizes, uncompressed first, even when only one of them
    // overflows.
    if (zip64) {
        Put(out, kZip64ExtraId, 2);
        Put(out, 16, 2);
        Put(out, e.uncompressedSize, 8);
        Put(out, e.compressedSize, 8);
    }
    out += e.extra;
    return out;
}

std::string ZipRecords::Descriptor(const ZipEntryRecord& e) {
    // The descriptor's sizes take 8 bytes exactly when the local header used ZIP64, so the two
    // agree.
    const int width = LocalNeedsZip64(e) ? 8 : 4;
    std::string out;
    Put(out, kDataDescriptorSignature, 4);
    Put(out, e.crc, 4);
    Put(out, e.compressedSize, width);
    Put(out, e.uncompressedSize, width);
    return out;
}

std::string ZipRecords::CentralHeader(const ZipEntryRecord& e) {
    // The central ZIP64 record holds only the fields that overflow, in the order uncompressed
    // size, compressed size, offset.
    std::string zip64;
    if (e.uncompressedSize >= kMax32)
        Put(zip64, e.uncompressedSize, 8);
    if (e.compressedSize >= kMax32)
        Put(zip64, e.compressedSize, 8);
    if (e.localHeaderOffset >= kMax32)
        Put(zip64, e.localHeaderOffset, 8);
    const std::uint16_t needed = VersionNeeded(e);
    std::string out;
    Put(out, kCentralHeaderSignature, 4);
    // Version made by: Unix host 3 in the high byte and, in the low byte, the version needed but
    // never below 30.
    Put(out, (kUnixHost << 8) | std::max<std::uint16_t>(needed & 0xFF, 30), 2);
    Put(out, needed, 2);
    Put(out, e.flags, 2);
    Put(out, e.method, 2);
    Put(out, e.modTime, 2);
    Put(out, e.modDate, 2);
    Put(out, e.crc, 4);
    Put(out, Clamp32(e.compressedSize), 4);
    Put(out, Clamp32(e.uncompressedSize), 4);
    Put(out, e.name.size(), 2);
    // The extra length grows by 4 more bytes for the ZIP64 record's id and length.
    Put(out, e.extra.size() + (zip64.empty() ? 0 : zip64.size() + 4), 2);
    Put(out, 0, 2); // comment length
    Put(out, 0, 2); // disk number
    Put(out, 0, 2); // internal attributes
    Put(out, e.directory ? (kDirectoryMode << 16) | kDosDirectory : kFileMode << 16, 4);
    Put(out, Clamp32(e.localHeaderOffset), 4);
    out += e.name;
    if (!zip64.empty()) {
        Put(out, kZip64ExtraId, 2);
        Put(out, zip64.size(), 2);
        out += zip64;
    }
    out += e.extra;
    return out;
}

std::string ZipRecords::EndRecords(std::uint64_t entryCount, std::uint64_t centralOffset, std::uint64_t centralSize) {
    // A count of 0xFFFF or more also calls for the ZIP64 end records, since the classic fields are
    // 16 bits.
    const bool zip64 = entryCount >= kMax16 || centralOffset >= kMax32 || centralSize >= kMax32;
    std::string out;
    if (zip64) {
        // The ZIP64 end record is written directly after the central directory, and the locator
        // points at that offset.
        const std::uint64_t recordOffset = centralOffset + centralSize;
        Put(out, kZip64EndRecordSignature, 4);
        // 44 bytes = 2 + 2 + 4 + 4 + 8 + 8 + 8 + 8, the fields after this one.
        Put(out, 44, 8); // size of the rest of the record
        Put(out, (kUnixHost << 8) | kZip64Version, 2);
        Put(out, kZip64Version, 2);
        Put(out, 0, 4); // this disk
        Put(out, 0, 4); // disk with the central directory
        Put(out, entryCount, 8);
        Put(out, entryCount, 8);
        Put(out, centralSize, 8);
        Put(out, centralOffset, 8);
        Put(out, kZip64EndLocatorSignature, 4);
        Put(out, 0, 4); // disk with the ZIP64 end record
        Put(out, recordOffset, 8);
        Put(out, 1, 4); // disks in all
    }
    Put(out, kEndRecordSignature, 4);
    Put(out, 0, 2);
    Put(out, 0, 2);
    // Counts beyond 16 bits are stated as 0xFFFF, with the real count in the ZIP64 record.
    Put(out, std::min(entryCount, kMax16), 2);
    Put(out, std::min(entryCount, kMax16), 2);
    Put(out, Clamp32(centralSize), 4);
    Put(out, Clamp32(centralOffset), 4);
    Put(out, 0, 2); // comment length
    return out;
}

} // namespace zr::recover
