// The walk of a folder tree for files with one extension.
#include "multifile/FolderSearch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <new>

namespace zr {

namespace {

// Only the bytes 'A' to 'Z' are lowered; any other byte, including each byte of a multibyte UTF-8
// character, is compared as it stands.
char FoldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Read keeps a Folder to walk into and a File only when its name matches; Other is dropped.
enum class Kind { Folder, File, Other };

// d_type where the file system gives it; a link counts as what it points to, except that a link to a folder is
// not a folder to descend into.
Kind KindOf(int folderFd, const dirent& entry) {
    struct stat info {};
    switch (entry.d_type) {
    case DT_DIR:
        return Kind::Folder;
    case DT_REG:
        return Kind::File;
    case DT_LNK:
        // Flag 0 follows the link: a link to a regular file is a File, while a link to a folder or
        // a broken link is Other and so is never walked into.
        return ::fstatat(folderFd, entry.d_name, &info, 0) == 0 && S_ISREG(info.st_mode) ? Kind::File : Kind::Other;
    case DT_UNKNOWN:
        // The link itself is looked at first, so that a link to a folder is not taken for a
        // Folder; only when it is a link is it followed, as for DT_LNK.
        if (::fstatat(folderFd, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            return Kind::Other;
        if (S_ISDIR(info.st_mode))
            return Kind::Folder;
        if (S_ISLNK(info.st_mode))
            return ::fstatat(folderFd, entry.d_name, &info, 0) == 0 && S_ISREG(info.st_mode) ? Kind::File : Kind::Other;
        return S_ISREG(info.st_mode) ? Kind::File : Kind::Other;
    default:
        return Kind::Other;
    }
}

// Owns the open folder and closes it on every way out of Read. If the folder cannot be opened,
// Next yields nothing and Fd gives -1.
class FolderReader {
public:
    explicit FolderReader(const std::string& folder) : m_dir(::opendir(folder.c_str())) {}
    ~FolderReader() {
        if (m_dir != nullptr)
            ::closedir(m_dir);
    }
    FolderReader(const FolderReader&) = delete;
    FolderReader& operator=(const FolderReader&) = delete;

    const dirent* Next() { return m_dir != nullptr ? ::readdir(m_dir) : nullptr; }
    int Fd() const { return m_dir != nullptr ? ::dirfd(m_dir) : -1; }

private:
    DIR* m_dir;
};

} // namespace

bool FolderSearch::HasExtension(std::string_view name, std::string_view extension) {
    const std::size_t dot = name.rfind('.');
    // Only the last dot counts. Examples: "a.zip.bak" ends in "bak" and fails; "a.zipx" has 4
    // letters after its dot, not 3; ".zip" has its dot at 0 and 0 + 1 + 3 = 4, its length, so it
    // matches.
    if (dot == std::string_view::npos || name.size() - dot - 1 != extension.size())
        return false;
    for (std::size_t i = 0; i < extension.size(); ++i) {
        if (FoldAscii(name[dot + 1 + i]) != FoldAscii(extension[i]))
            return false;
    }
    return true;
}

bool FolderSearch::IsFirstVolume(std::string_view name, std::string_view extension) {
    constexpr std::string_view kFirst = ".001";
    // For "a.zip.001", the length 9 is greater than 4, the suffix is ".001" and "a.zip" is left to
    // test. A bare ".001" fails the length test.
    return name.size() > kFirst.size() && name.substr(name.size() - kFirst.size()) == kFirst &&
           HasExtension(name.substr(0, name.size() - kFirst.size()), extension);
}

std::string FolderSearch::Join(const std::string& folder, const std::string& name) {
    // "/" and "a" give "/a"; "/data" and "a" give "/data/a".
    return !folder.empty() && folder.back() == '/' ? folder + name : folder + '/' + name;
}

std::vector<FolderSearch::Entry> FolderSearch::Read(const std::string& folder, std::string_view extension) const {
    std::vector<Entry> entries;
    FolderReader reader(folder);
    while (const dirent* entry = reader.Next()) {
        // A stop keeps the entries read so far; Run's loop then ends on the same flag.
        if (!Running())
            break;
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        // Only a name with the extension can be a file that counts: the others need no look at their kind.
        const bool candidate = HasExtension(name, extension) || IsFirstVolume(name, extension);
        // A folder may hide behind DT_UNKNOWN, so such entries are still looked at.
        if (!candidate && entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN)
            continue;
        const Kind kind = KindOf(reader.Fd(), *entry);
        if (kind == Kind::Folder || (kind == Kind::File && candidate))
            entries.push_back({std::string(name), kind == Kind::Folder});
    }
    return entries;
}

void FolderSearch::Run(const std::string& folder, std::string_view extension, std::vector<std::string>& found) {
    try {
        std::vector<Level> levels;
        // A root that cannot be read gives no entries, so found is left as it was.
        levels.push_back({folder, Read(folder, extension), 0});
        while (!levels.empty() && Running()) {
            Level& level = levels.back();
            if (level.next == level.entries.size()) {
                levels.pop_back();
                continue;
            }
            // The index is advanced and the path is built before the push, because the push may
            // move the Levels and leave level and entry dangling.
            const Entry& entry = level.entries[level.next++];
            std::string path = Join(level.folder, entry.name);
            // Depth first: if root holds a.zip, sub and b.zip, and sub holds c.zip, then found
            // gets a.zip, sub/c.zip and b.zip, in that order.
            if (entry.folder) {
                std::vector<Entry> entries = Read(path, extension);
                levels.push_back({std::move(path), std::move(entries), 0}); // level is not used after this
            } else {
                found.push_back(std::move(path));
            }
        }
    } catch (const std::bad_alloc&) {
        // Out of memory: the walk ends with the paths found so far.
    }
}

} // namespace zr
