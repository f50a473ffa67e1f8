// The engine's reading of the extra area, on the format's record walk.
#include "recover/entry/HeaderExtra.h"

namespace zr::recover {

namespace {

std::span<const std::uint8_t> Bytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

} // namespace

Zip64Sizes FindZip64Sizes(std::string_view extra, bool uncompressedMarked, bool compressedMarked) {
    Zip64Sizes sizes;
    ForEachExtraRecord(Bytes(extra), [&](const ExtraRecord& record) {
        if (record.id != kZip64ExtraId)
            return true;
        const Zip64Sizes stored = DecodeZip64Sizes(record.data);
        if (stored.compressed) {
            sizes = stored;
        } else if (stored.uncompressed) {
            // One size only: it belongs to the first field that is marked.
            if (uncompressedMarked)
                sizes.uncompressed = stored.uncompressed;
            else if (compressedMarked)
                sizes.compressed = stored.uncompressed;
        }
        return false;
    });
    return sizes;
}

std::string KeptExtraRecords(std::string_view extra) {
    std::string kept;
    ForEachExtraRecord(Bytes(extra), [&](const ExtraRecord& record) {
        if (record.id != kZip64ExtraId) {
            const auto start =
                static_cast<std::size_t>(reinterpret_cast<const char*>(record.data.data()) - extra.data());
            kept.append(extra.substr(start - 4, record.data.size() + 4));
        }
        return true;
    });
    return kept;
}

} // namespace zr::recover
