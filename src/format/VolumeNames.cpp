// Finding a set's parts by name in one reading of the given part's folder.
#include "format/VolumeNames.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace zr {

namespace {

enum class Scheme { Lettered, Numbered };

// What a file name says of its place in a set: NAME.zNN (NN from 01), NAME.zip (the last of a lettered set, number
// 0 here), NAME.NNN (from 001).
struct PartName {
    Scheme scheme = Scheme::Lettered;
    std::string stem;
    unsigned long number = 0;
};

bool AllDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Numbers too long to be a part's are taken as too high rather than read.
unsigned long NumberOf(std::string_view digits) {
    if (digits.size() > 9)
        return VolumeNames::kMaxParts + 1UL;
    return std::stoul(std::string(digits));
}

bool IsZipExtension(std::string_view extension) {
    return extension.size() == 3 && (extension[0] == 'z' || extension[0] == 'Z') &&
           (extension[1] == 'i' || extension[1] == 'I') && (extension[2] == 'p' || extension[2] == 'P');
}

std::optional<PartName> ParseName(std::string_view name) {
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0)
        return std::nullopt;
    const std::string_view extension = name.substr(dot + 1);
    PartName part;
    part.stem = std::string(name.substr(0, dot));
    if (IsZipExtension(extension))
        return part;
    if (extension.size() >= 3 && (extension[0] == 'z' || extension[0] == 'Z') && AllDigits(extension.substr(1))) {
        part.number = NumberOf(extension.substr(1));
        return part.number == 0 ? std::nullopt : std::optional(part);
    }
    if (extension.size() >= 3 && AllDigits(extension)) {
        part.scheme = Scheme::Numbered;
        part.number = NumberOf(extension);
        return part.number == 0 ? std::nullopt : std::optional(part);
    }
    return std::nullopt;
}

std::string Padded(unsigned long number, std::size_t width) {
    std::string digits = std::to_string(number);
    return std::string(width > digits.size() ? width - digits.size() : 0, '0') + digits;
}

// The names in folder that belong to given's set, by number (0: the .zip of a lettered set). Of two spellings of
// one number, the given name's own wins, else the first in byte order.
std::map<unsigned long, std::string> ReadFolder(DIR* folder, const PartName& given, const std::string& givenName,
                                                int& tooHigh) {
    std::map<unsigned long, std::string> found;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        const std::optional<PartName> part = ParseName(name);
        if (!part || part->scheme != given.scheme || part->stem != given.stem)
            continue;
        if (part->number > VolumeNames::kMaxParts) {
            ++tooHigh;
            continue;
        }
        auto [at, added] = found.try_emplace(part->number, name);
        if (!added && at->second != givenName && (name == givenName || name < at->second))
            at->second = name;
    }
    return found;
}

VolumeName Examine(int folder, const std::string& name, std::set<std::pair<dev_t, ino_t>>& seen) {
    VolumeName part;
    part.name = name;
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return part;
    if (S_ISLNK(st.st_mode))
        part.state = VolumeNameState::Link;
    else if (!S_ISREG(st.st_mode))
        part.state = VolumeNameState::NotAFile;
    else if (!seen.emplace(st.st_dev, st.st_ino).second)
        part.state = VolumeNameState::SameFile;
    else
        part.state = VolumeNameState::Found;
    part.size = st.st_size;
    part.device = st.st_dev;
    part.inode = st.st_ino;
    return part;
}

} // namespace

std::string VolumeNames::SetName(const std::string& fileName) {
    const std::optional<PartName> part = ParseName(fileName);
    if (!part || part->number == 0)
        return fileName;
    return part->scheme == Scheme::Lettered ? part->stem + ".zip" : part->stem;
}

void VolumeNames::AddNextMissing() {
    if (m_nextName.empty() || m_lastKnown)
        return;
    m_parts.push_back({m_nextName, VolumeNameState::Missing, 0, 0, 0});
    m_nextName.clear();
    m_lastKnown = true;
}

bool VolumeNames::IsSet() const {
    return std::count_if(m_parts.begin(), m_parts.end(),
                         [](const VolumeName& part) { return part.state != VolumeNameState::Missing; }) >= 2;
}

VolumeNames VolumeNames::Find(const std::string& path, unsigned lastDisk) {
    VolumeNames names;
    const std::size_t slash = path.find_last_of('/');
    names.m_folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string givenName = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::optional<PartName> given = ParseName(givenName);
    if (!given)
        return names;
    // A .zip whose end record says it is the first part is a whole archive unless a first part lies beside it: the
    // folder, which may be large, is read only then.
    if (given->number == 0 && lastDisk == 0) {
        struct stat st {};
        const std::string stem = names.m_folder + given->stem;
        if (::lstat((stem + ".z01").c_str(), &st) != 0 && ::lstat((stem + ".Z01").c_str(), &st) != 0)
            return names;
    }
    DIR* folder = ::opendir(names.m_folder.empty() ? "." : names.m_folder.c_str());
    if (folder == nullptr)
        return names;
    std::map<unsigned long, std::string> found = ReadFolder(folder, *given, givenName, names.m_tooHigh);
    const bool lettered = given->scheme == Scheme::Lettered;
    names.m_numbered = !lettered;
    const auto zip = lettered ? found.find(0) : found.end();
    const unsigned long highest = found.empty() || found.rbegin()->first == 0 ? 0 : found.rbegin()->first;
    // A .zip is a part only when z-numbered parts lie beside it or its end record says it is not the first.
    names.m_looksLikePart = given->number != 0 || highest > 0 || lastDisk > 0;
    if (!names.m_looksLikePart) {
        ::closedir(folder);
        return names;
    }
    const std::size_t width = lettered ? 2 : std::max<std::size_t>(3, givenName.size() - given->stem.size() - 1);
    const char letter = lettered && given->number != 0 ? givenName[given->stem.size() + 1] : 'z';
    const auto nameOf = [&](unsigned long number) {
        return given->stem + "." + (lettered ? std::string(1, letter) : std::string()) + Padded(number, width);
    };
    names.m_lastKnown = zip != found.end();
    const unsigned long count = names.m_lastKnown ? std::max<unsigned long>(highest, lastDisk) + 1 : highest;
    const std::string zipName = names.m_lastKnown ? zip->second : given->stem + ".zip";
    std::set<std::pair<dev_t, ino_t>> seen;
    const int fd = ::dirfd(folder);
    for (unsigned long number = 1; number <= count && number <= kMaxParts; ++number) {
        const bool last = names.m_lastKnown && number == count;
        const auto spelled = found.find(last ? 0 : number);
        if (spelled == found.end())
            names.m_parts.push_back({last ? zipName : nameOf(number), VolumeNameState::Missing, 0, 0, 0});
        else
            names.m_parts.push_back(Examine(fd, spelled->second, seen));
    }
    ::closedir(folder);
    if (!names.m_lastKnown && count < kMaxParts)
        names.m_nextName = nameOf(count + 1);
    // The last part of a lettered set holds its central directory: named even when missing.
    if (lettered && !names.m_lastKnown)
        names.m_parts.push_back({zipName, VolumeNameState::Missing, 0, 0, 0});
    const unsigned long shown = std::max<unsigned long>({names.m_lastKnown ? count - 1 : count, lastDisk, 1});
    const std::string numbered = shown == 1 ? nameOf(1) : nameOf(1) + " \u2026 " + nameOf(shown);
    names.m_lookedFor = lettered ? numbered + ", " + zipName : nameOf(1) + ", " + nameOf(2) + ", \u2026";
    return names;
}

} // namespace zr
