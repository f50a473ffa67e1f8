// The parts of a split archive read as one stream. A part that is missing or cannot be used is a stretch whose reads
// fail like bad sectors, never zeros: its length is that of its neighbours when they tell it (the parts before the
// last are cut at one size), else unknown and held as 1 byte. A part clearly shorter than its neighbours is read
// as far as it goes, and the rest of its length fails the same way. Where a part lies in the stream matters to
// numbered volumes, whose offsets count from the first byte of the set; the records of zip -s sets count from the
// start of their own part, so a length guessed a few bytes wrong misplaces nothing. Parts are opened as they are read,
// a few at a time, each checked to be the file found when the set was opened.
#pragma once

#include "format/ByteSource.h"
#include "format/VolumeLayout.h"
#include "format/VolumeNames.h"

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <utility>

namespace zr {

class VolumeSet : public ByteSource {
public:
    // Null when the parts' folder cannot be opened.
    static std::unique_ptr<VolumeSet> Open(const VolumeNames& names);
    ~VolumeSet() override;
    VolumeSet(const VolumeSet&) = delete;
    VolumeSet& operator=(const VolumeSet&) = delete;

    std::int64_t Size() const override;
    std::size_t ReadAt(std::int64_t offset, void* buffer, std::size_t count) override;
    const VolumeLayout* Volumes() const override { return &m_layout; }

private:
    struct PartFile;
    static constexpr std::size_t kOpenParts = 16;

    VolumeSet(int folder, const VolumeNames& names);
    // The part's file, open; raises SourceReadError when it cannot be opened or is no longer the file found.
    std::shared_ptr<PartFile> File(std::size_t part);
    void ReadPart(std::size_t part, std::int64_t at, unsigned char* out, std::size_t count);

    int m_folder;
    VolumeLayout m_layout;
    std::vector<VolumeName> m_names;
    std::mutex m_lock;
    std::list<std::pair<std::size_t, std::shared_ptr<PartFile>>> m_open; // most recently used first
};

} // namespace zr
