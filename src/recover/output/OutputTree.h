// The folders and files below the output folder: created relative to directory handles, never through a
// symbolic link, never over an existing file; a taken name gets the next free "name (n)".
#pragma once

#include "recover/UniqueName.h"
#include "recover/io/DirectoryHandle.h"
#include "recover/io/OutputFile.h"

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace zr::recover {

class OutputTree {
public:
    // A folder opened below the root: its handle, its path relative to the root ("a/b/") and its place here.
    struct Folder {
        DirectoryHandle handle;
        std::string relative;
        std::size_t node = 0;
    };

    explicit OutputTree(const DirectoryHandle& root) : m_root(root), m_nodes(1) {}

    // Opens the folder at components, creating what is missing. A component taken by a file or a link is
    // replaced by its next free numbered form. The folder stays valid until the next call. Raises RecoverFailure.
    const Folder& OpenDirectory(const std::vector<std::string>& components);

    // Names file in folder with the first free candidate of name; returns the path relative to the root, or
    // an empty string when no candidate was free. Raises RecoverFailure.
    std::string Place(OutputFile& file, const Folder& folder, const UniqueName& name);

private:
    // Each folder used so far knows its children by name, and the first number worth trying for each name
    // already used once in it: kept per folder, so memory grows with the names, not with their depth squared.
    struct Node {
        std::unordered_map<std::string, std::size_t> folders;
        std::unordered_map<std::string, int> nextNumber;
    };

    Folder Open(const std::vector<std::string>& components);

    const DirectoryHandle& m_root;
    std::vector<Node> m_nodes; // [0] is the root
    // Entries of one folder mostly follow each other: the last folder stays open for the next.
    std::vector<std::string> m_lastComponents;
    std::optional<Folder> m_last;
};

} // namespace zr::recover
