// The parts of a split or spanned archive, found by name beside the part the user gave: NAME.z01 … NAME.zNN with
// NAME.zip last, or numbered volumes NAME.001 … (NAME.zip.001 …). Only the given part's own folder is read, once;
// names are matched as the file system spells them (the stem exactly, the extension in any letter case), and no
// link is followed.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace zr {

enum class VolumeNameState {
    Found,    // a regular file
    Missing,  // no file of that name
    NotAFile, // a folder, a pipe, a device
    Link,     // a symbolic link: not followed
    SameFile, // another name of a part already taken (a hard link): taken once
};

struct VolumeName {
    std::string name; // as found, or as expected when missing
    VolumeNameState state = VolumeNameState::Missing;
    std::int64_t size = 0; // when found
    dev_t device = 0;
    ino_t inode = 0;
};

class VolumeNames {
public:
    // The most parts a set may have: part numbers are 16-bit in the archive's records.
    static constexpr unsigned kMaxParts = 65535;

    // The parts of the set path belongs to, in order. lastDisk: the number of the part the given .zip says it is in
    // its end record (0-based), when known: parts before it that no name shows are missing ones.
    static VolumeNames Find(const std::string& path, unsigned lastDisk = 0);

    // Numbered volumes (NAME.001 …), which are cut at exact sizes; else NAME.z01 … NAME.zip, whose parts end
    // short of the part size where a record did not fit.
    bool Numbered() const { return m_numbered; }
    // A part's file name as its set's: "set.z03" and "set.zip" give "set.zip", "vol.zip.002" gives "vol.zip",
    // "vol.002" gives "vol"; any other name as it is.
    static std::string SetName(const std::string& fileName);

    // The name is a part's name (NAME.z01, NAME.001) or lastDisk said so.
    bool LooksLikePart() const { return m_looksLikePart; }
    // At least one other part was named beside the given one.
    bool IsSet() const;
    // The folder read, ending in '/' (empty: the current folder).
    const std::string& Folder() const { return m_folder; }
    // Every part from the first to the last known, missing ones included; a lettered set ends with its .zip, placed
    // after the highest numbered part found when it is missing.
    const std::vector<VolumeName>& Parts() const { return m_parts; }
    // The last part is known to be among Parts() (NAME.zip of a z-set); false when more may follow.
    bool LastKnown() const { return m_lastKnown; }
    // The names looked for, in words ("set.z01 … set.z99, set.zip").
    const std::string& LookedFor() const { return m_lookedFor; }
    // Adds the part after the last listed as missing, when what was read shows the set goes on: a set of numbered
    // volumes whose last found is as long as the others and holds no end record.
    void AddNextMissing();
    // Names numbered beyond kMaxParts, left out.
    int TooHigh() const { return m_tooHigh; }

private:
    std::string m_folder;
    std::vector<VolumeName> m_parts;
    bool m_looksLikePart = false;
    bool m_lastKnown = false;
    bool m_numbered = false;
    std::string m_lookedFor;
    std::string m_nextName; // the name of the part after the last listed, when more may follow
    int m_tooHigh = 0;
};

} // namespace zr
