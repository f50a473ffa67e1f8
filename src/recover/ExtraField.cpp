// Walking the extra area's records: a 2-byte id, a 2-byte length, the data.
#include "ExtraField.h"

namespace zr::recover {

namespace {

// The ZIP64 extended information record, which holds 64-bit sizes.
constexpr std::uint16_t kZip64Id = 0x0001;

// Little-endian, as ZIP fields are.
std::uint16_t Read16(std::string_view s, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(s[at]) | (static_cast<std::uint8_t>(s[at + 1]) << 8));
}

// Builds the value from the highest byte down, which reads 8 little-endian bytes.
std::uint64_t Read64(std::string_view s, std::size_t at) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | static_cast<std::uint8_t>(s[at + static_cast<std::size_t>(i)]);
    return v;
}

// Calls visit(id, data) for each whole record; returns the length of the well-formed prefix.
template <typename Visit> std::size_t ForEachRecord(std::string_view extra, Visit visit) {
    std::size_t at = 0;
    // Needs at least a 4-byte id and length.
    while (extra.size() - at >= 4) {
        const std::uint16_t id = Read16(extra, at);
        const std::uint16_t length = Read16(extra, at + 2);
        // A record whose stated length runs past the end stops the walk; the bytes from there on
        // are left out.
        if (extra.size() - at - 4 < length)
            break;
        // A visitor returning false stops the walk, and the result is then that record's start.
        if (!visit(id, extra.substr(at + 4, length)))
            return at;
        at += 4u + length;
    }
    return at;
}

} // namespace

Zip64Sizes FindZip64Sizes(std::string_view extra, bool uncompressedMarked, bool compressedMarked) {
    Zip64Sizes sizes;
    ForEachRecord(extra, [&](std::uint16_t id, std::string_view data) {
        if (id != kZip64Id)
            return true;
        // With 16 bytes or more, both sizes are read: uncompressed first, then compressed.
        if (data.size() >= 16) {
            sizes.uncompressed = Read64(data, 0);
            sizes.compressed = Read64(data, 8);
        } else if (data.size() >= 8) {
            if (uncompressedMarked)
                sizes.uncompressed = Read64(data, 0);
            else if (compressedMarked)
                sizes.compressed = Read64(data, 0);
        }
        // Only the first ZIP64 record is used.
        return false;
    });
    return sizes;
}

// Copies every whole record except ZIP64 ones, each with its id and length. A malformed tail is
// not kept.
std::string KeptExtraRecords(std::string_view extra) {
    std::string kept;
    ForEachRecord(extra, [&](std::uint16_t id, std::string_view data) {
        if (id != kZip64Id) {
            // The record starts 4 bytes before its data.
            kept.append(extra.substr(static_cast<std::size_t>(data.data() - extra.data()) - 4, data.size() + 4));
        }
        return true;
    });
    return kept;
}

} // namespace zr::recover
