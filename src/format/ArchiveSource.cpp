// A path to the archive's bytes: one file, or the parts of its set.
#include "format/ArchiveSource.h"

#include "format/EndOfCentralDirectory.h"
#include "format/VolumeNames.h"
#include "format/VolumeSet.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace zr {

namespace {

// The part number the file's last end record states, when the file ends with one.
std::optional<unsigned> EndRecordDisk(ByteSource& file) {
    const auto length = static_cast<std::size_t>(std::min<std::int64_t>(file.Size(), kEndRecordSize + kEndCommentMax));
    std::vector<std::uint8_t> tail(length);
    try {
        if (file.ReadAt(file.Size() - static_cast<std::int64_t>(length), tail.data(), length) != length)
            return std::nullopt;
    } catch (const SourceReadError&) {
        return std::nullopt;
    }
    for (std::size_t i = length >= kEndRecordSize ? length - kEndRecordSize + 1 : 0; i-- > 0;)
        if (const auto record = DecodeEndOfCentralDirectory(std::span(tail).subspan(i, kEndRecordSize)))
            return record->disk;
    return std::nullopt;
}

// Numbered volumes whose last found part is as long as the one before it and ends with no end record: more parts
// followed it.
bool GoesOn(const VolumeNames& names) {
    const std::vector<VolumeName>& parts = names.Parts();
    if (parts.size() < 2 || parts.back().state != VolumeNameState::Found ||
        parts[parts.size() - 2].size != parts.back().size)
        return false;
    FileSource last;
    if (last.Open(names.Folder() + parts.back().name) != FileOpenResult::Opened)
        return false;
    return !EndRecordDisk(last);
}

} // namespace

ArchiveSource OpenArchiveSource(const std::string& path) {
    ArchiveSource opened;
    auto file = std::make_unique<FileSource>();
    opened.result = file->Open(path);
    opened.errorNumber = file->OpenErrorNumber();
    if (opened.result != FileOpenResult::Opened)
        return opened;
    const std::optional<unsigned> disk = EndRecordDisk(*file);
    VolumeNames names = VolumeNames::Find(path, disk.value_or(0));
    if (names.IsSet() && !names.LastKnown() && GoesOn(names))
        names.AddNextMissing();
    if (names.IsSet()) {
        if (auto set = VolumeSet::Open(names)) {
            opened.source = std::move(set);
            return opened;
        }
    }
    // A file that ends with the end record of a whole archive is one, whatever its name.
    if (names.LooksLikePart() && disk.value_or(1) != 0)
        opened.lonePartLookedFor = names.LookedFor();
    opened.source = std::move(file);
    return opened;
}

} // namespace zr
