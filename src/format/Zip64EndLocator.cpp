// Decoding of the ZIP64 end of central directory locator.
#include "format/Zip64EndLocator.h"

#include "format/ByteCursor.h"

namespace zr {

std::optional<Zip64EndLocator> DecodeZip64EndLocator(std::span<const std::uint8_t> bytes) {
    ByteCursor in(bytes);
    const std::uint32_t signature = in.Le32();
    Zip64EndLocator locator;
    locator.recordDisk = in.Le32();
    locator.recordOffset = in.Le64();
    locator.totalDisks = in.Le32();
    if (!in.Ok() || signature != kZip64EndLocatorSignature)
        return std::nullopt;
    return locator;
}

} // namespace zr
