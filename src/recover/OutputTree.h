// The folders and files below the output folder: created relative to directory handles, never through a
// symbolic link, never over an existing file; a taken name gets the next free "name (n)".
#pragma once

#include "recover/DirectoryHandle.h"
#include "recover/OutputFile.h"
#include "recover/UniqueName.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace zr::recover {

class OutputTree {
public:
    explicit OutputTree(const DirectoryHandle& root) : m_root(root) {}

    // Opens the folder at components, creating what is missing. A component taken by a file or a link is
    // replaced by its next free numbered form; relative receives the path used ("a/b/"). Raises RecoverFailure.
    DirectoryHandle OpenDirectory(const std::vector<std::string>& components, std::string& relative);

    // Names file in directory with the first free candidate of name; returns the path relative to the root, or
    // an empty string when no candidate was free. Raises RecoverFailure.
    std::string Place(OutputFile& file, const DirectoryHandle& directory, const std::string& relativeDirectory,
                      const UniqueName& name);

private:
    // The first number worth trying for a name already used once.
    int& NextNumber(const std::string& relativePath);

    const DirectoryHandle& m_root;
    std::unordered_map<std::string, int> m_nextNumber;
};

} // namespace zr::recover
