// Creating folders and naming files below the output folder.
#include "recover/OutputTree.h"

#include "recover/RecoverError.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace zr::recover {

// try_emplace stores 1 only the first time a path is seen. It returns a reference into the map, so
// callers advance the stored number in place; references into an unordered_map stay valid as it
// grows.
int& OutputTree::NextNumber(const std::string& relativePath) {
    auto [it, inserted] = m_nextNumber.try_emplace(relativePath, 1);
    return it->second;
}

DirectoryHandle OutputTree::OpenDirectory(const std::vector<std::string>& components, std::string& relative) {
    relative.clear();
    // The walk starts from a duplicate of the root's descriptor, not the root's own, so current
    // can be replaced level by level below.
    DirectoryHandle current(::dup(m_root.Fd()));
    if (!current.Valid())
        throw OutputFailure(RecoverError::OutputCreate, "opening the output folder", errno);
    for (const std::string& component : components) {
        const UniqueName name(component, {}, true);
        int& next = NextNumber(relative + component);
        DirectoryHandle child;
        // The search resumes at the number that last worked for this path. For example, if "a" is
        // a file, mkdirat fails with EEXIST, OpenChild fails, and the next pass tries candidate 2.
        for (int n = next; n <= UniqueName::kMaxAttempts && !child.Valid(); ++n) {
            const std::string candidate = name.Candidate(n);
            if (::mkdirat(current.Fd(), candidate.c_str(), 0777) != 0 && errno != EEXIST)
                throw OutputFailure(RecoverError::OutputCreate, "creating folder " + relative + candidate, errno);
            child = current.OpenChild(candidate); // fails for a file or a symbolic link of that name
            if (child.Valid()) {
                // Keeps n rather than n + 1, because this folder is reused by later calls for the
                // same path.
                next = n;
                relative += candidate + "/";
            }
        }
        if (!child.Valid())
            throw RecoverFailure(RecoverError::NoFreeName, "creating folder " + relative + component);
        current = std::move(child);
    }
    return current;
}

std::string OutputTree::Place(OutputFile& file, const DirectoryHandle& directory, const std::string& relativeDirectory,
                              const UniqueName& name) {
    // Counters for files are keyed by candidate 1 under the folder.
    int& next = NextNumber(relativeDirectory + name.Candidate(1));
    const std::string placed = file.PublishUnique(directory.Fd(), name, next);
    if (placed.empty())
        return {};
    // Advances only after a successful publish, since each file uses up its name. An empty result
    // leaves the counter unchanged.
    ++next;
    return relativeDirectory + placed;
}

} // namespace zr::recover
