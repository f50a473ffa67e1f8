// Creating folders and naming files below the output folder.
#include "recover/output/OutputTree.h"

#include "recover/RecoverError.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace zr::recover {

// Reuses the cached folder only when the component list equals the last one exactly. Any other
// list reopens the whole chain from the root, so a Folder reference returned earlier is invalid
// after the next call.
const OutputTree::Folder& OutputTree::OpenDirectory(const std::vector<std::string>& components) {
    if (!m_last || components != m_lastComponents) {
        // Emptied before Open runs, so when Open throws, no stale folder is left cached under the
        // old components and the next call starts over.
        m_last.reset();
        m_last = Open(components);
        m_lastComponents = components;
    }
    return *m_last;
}

OutputTree::Folder OutputTree::Open(const std::vector<std::string>& components) {
    Folder folder;
    // Each Folder owns its own duplicate of the root descriptor, so replacing folder.handle with
    // each child never closes m_root.
    folder.handle = DirectoryHandle(::dup(m_root.Fd()));
    if (!folder.handle.Valid())
        throw OutputFailure(RecoverError::OutputCreate, "opening the output folder", errno);
    for (const std::string& component : components) {
        const UniqueName name(component, {}, true);
        // This is the first number worth trying for this component in this node; it starts at 1 on
        // first use. After "a" turned out to be a file and "a (2)" was made, the next open of "a"
        // starts straight at 2.
        int& next = m_nodes[folder.node].nextNumber.try_emplace(component, 1).first->second;
        DirectoryHandle child;
        std::string used;
        for (int n = next; n <= UniqueName::kMaxAttempts && !child.Valid(); ++n) {
            used = name.Candidate(n);
            // EEXIST is accepted so that an existing folder is reused. Whether the name really is
            // a folder is left to OpenChild, and a failed open moves on to the next number.
            if (::mkdirat(folder.handle.Fd(), used.c_str(), 0777) != 0 && errno != EEXIST)
                throw OutputFailure(RecoverError::OutputCreate, "creating folder " + folder.relative + used, errno);
            child = folder.handle.OpenChild(used); // fails for a file or a symbolic link of that name
            if (child.Valid())
                next = n;
        }
        if (!child.Valid())
            throw RecoverFailure(RecoverError::NoFreeName, "creating folder " + folder.relative + component);
        folder.relative += used + "/";
        folder.handle = std::move(child);
        // The node is keyed by the name actually used. A new node's index is m_nodes.size() before
        // emplace_back, so the node appended right after is the one it refers to.
        const auto [it, added] = m_nodes[folder.node].folders.try_emplace(used, m_nodes.size());
        folder.node = it->second;
        if (added)
            m_nodes.emplace_back();
    }
    return folder;
}

std::string OutputTree::Place(OutputFile& file, const Folder& folder, const UniqueName& name) {
    // The counter is looked up by the name's first candidate in this folder's node and is handed
    // to PublishUnique as the number to start from.
    int& next = m_nodes[folder.node].nextNumber.try_emplace(name.Candidate(1), 1).first->second;
    const std::string placed = file.PublishUnique(folder.handle.Fd(), name, next);
    if (placed.empty())
        return {};
    // Moves the counter past the number just taken, so the next file of the same name starts after
    // it.
    ++next;
    return folder.relative + placed;
}

} // namespace zr::recover
