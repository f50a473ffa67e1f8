// Decoding of data descriptors.
#include "format/DataDescriptorRecord.h"

#include "format/LittleEndian.h"

namespace zr {

bool IsDataDescriptorSignature(const std::uint8_t* p) {
    return p[0] == 0x50 && p[1] == 0x4B && p[2] == 0x07 && p[3] == 0x08;
}

DataDescriptorRecord DecodeDataDescriptor(const std::uint8_t* p, bool signature, std::size_t sizeWidth) {
    const std::uint8_t* crc = signature ? p + 4 : p;
    DataDescriptorRecord record;
    record.crc = ReadLe32(crc);
    record.compressedSize = ReadLe(crc + 4, sizeWidth);
    record.uncompressedSize = ReadLe(crc + 4 + sizeWidth, sizeWidth);
    record.length = DataDescriptorLength(signature, sizeWidth);
    record.signature = signature;
    return record;
}

} // namespace zr
