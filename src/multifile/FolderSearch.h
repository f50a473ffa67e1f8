// The walk of a folder tree for files with one extension, for the folder search of the multiple-files page.
#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

// Depth first, each folder in the order the file system lists it, a subfolder's files at the place where the
// subfolder was met. Hidden files and folders count. A symbolic link to a folder is not followed (a link to an
// ancestor would never end); a symbolic link to a regular file counts as that file. A folder that cannot be
// read contributes nothing. Each folder is read whole and closed before its subfolders are walked, so a deep
// tree holds no more than one open folder and no native stack per level.
class FolderSearch {
public:
    // running: read at every entry; 0 ends the walk with what it found so far.
    explicit FolderSearch(const std::atomic<int>& running) : m_running(running) {}

    // Appends every file below folder whose extension is extension (ASCII letters folded), or that is the first of
    // a set of numbered volumes of such files, to found.
    void Run(const std::string& folder, std::string_view extension, std::vector<std::string>& found);

    // name ends in "." and then extension, ASCII letters folded: "a.ZIP" and ".zip" match "zip"; "a.zip.bak",
    // "a.zipx" and "zip" do not.
    static bool HasExtension(std::string_view name, std::string_view extension);
    // name is the first of a set of numbered volumes of such files: "a.zip.001" for "zip", ASCII letters folded.
    // The set is listed once, by its first volume; the other volumes and the .z01 parts of a set are never listed.
    static bool IsFirstVolume(std::string_view name, std::string_view extension);
    // folder and name with one "/" between them, also when folder is "/".
    static std::string Join(const std::string& folder, const std::string& name);

private:
    struct Entry {
        std::string name;
        bool folder = false;
    };
    struct Level {
        std::string folder;
        std::vector<Entry> entries;
        std::size_t next = 0;
    };

    // The subfolders and the matching files of folder, in the file system's order; none if it cannot be read.
    std::vector<Entry> Read(const std::string& folder, std::string_view extension) const;
    bool Running() const { return m_running.load(std::memory_order_relaxed) != 0; }

    const std::atomic<int>& m_running;
};

} // namespace zr
