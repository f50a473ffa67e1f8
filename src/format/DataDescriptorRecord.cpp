// Decoding of data descriptors.
#include "format/DataDescriptorRecord.h"

#include "format/ByteCursor.h"

namespace zr {

std::optional<DataDescriptorRecord> DecodeDataDescriptor(std::span<const std::uint8_t> bytes, bool signature,
                                                         std::size_t sizeWidth) {
    ByteCursor in(bytes);
    // The signature bytes are passed over untested: the caller has already chosen the form.
    if (signature)
        in.Skip(4);
    DataDescriptorRecord record;
    record.crc = in.Le32();
    record.compressedSize = in.Le(sizeWidth);
    record.uncompressedSize = in.Le(sizeWidth);
    // The length comes from the form, not from the bytes read: with a signature and 8-byte sizes
    // it is 8 + 2 * 8 = 24.
    record.length = DataDescriptorLength(signature, sizeWidth);
    record.signature = signature;
    // Fewer bytes than the form needs give none.
    if (!in.Ok())
        return std::nullopt;
    return record;
}

} // namespace zr
