// The extra area of a header: records of a 2-byte id, a 2-byte data size and the data; among them the ZIP64 record.
#pragma once

#include "format/ByteCursor.h"

#include <cstdint>
#include <optional>
#include <span>

namespace zr {

constexpr std::uint16_t kZip64ExtraId = 0x0001;
// A 32-bit size field holding this value leaves the size to the ZIP64 record.
constexpr std::uint32_t kZip64SizeMarker = 0xFFFFFFFF;

struct ExtraRecord {
    std::uint16_t id = 0;
    std::span<const std::uint8_t> data;
};

// Calls visit(record) for each whole record in order while it returns true; stops at a record that runs past the
// end of the area.
template <typename Visit> void ForEachExtraRecord(std::span<const std::uint8_t> area, Visit visit) {
    ByteCursor in(area);
    while (in.Remaining() >= 4) {
        const std::uint16_t id = in.Le16();
        const std::span<const std::uint8_t> data = in.Bytes(in.Le16());
        if (!in.Ok() || !visit(ExtraRecord{id, data}))
            return;
    }
}

// The first record of the area, its data cut short where the area ends; none when the area is under 4 bytes.
std::optional<ExtraRecord> FirstExtraRecord(std::span<const std::uint8_t> area);

struct Zip64Sizes {
    std::optional<std::uint64_t> uncompressed;
    std::optional<std::uint64_t> compressed;
};

// The sizes in a local header's ZIP64 record data: the uncompressed size first, then the compressed size, each
// given when its 8 bytes are there.
Zip64Sizes DecodeZip64Sizes(std::span<const std::uint8_t> data);

} // namespace zr
