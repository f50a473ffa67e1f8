// Advanced Mode: each entry decoded into a new folder at its own path; verified files under their names, the
// decodable prefix of damaged ones as "<stem> (damaged)<.ext>", encrypted ones not written.
#pragma once

#include "recover/EntryPathMapper.h"
#include "recover/io/DirectoryHandle.h"
#include "recover/output/OutputTree.h"
#include "recover/walk/EntryHandler.h"

#include <optional>
#include <string>

namespace zr::recover {

class ExtractDriver : public EntryHandler {
public:
    // Creates the folder "<stem>_recovered" (or "... (2)", ...) in destination, whose absolute path takes
    // destinationLength bytes. Raises RecoverFailure.
    ExtractDriver(const DirectoryHandle& destination, const std::string& stem, std::size_t destinationLength);

    void Prepare(const EntryHeader& header, EntryMeasurer& measurer, PreparedEntry& prepared) override;
    Result Commit(const EntryHeader& header, int number, PreparedEntry& prepared) override;
    Result Nested(const EntryHeader& header, int number, PreparedEntry& prepared, const std::string& holder) override;

    // The folder's name; when no file was saved in it, the folder and the empty folders made in it are removed
    // again, and the name is empty.
    std::string Finish();
    // The folder's name, as made.
    const std::string& FolderName() const { return m_folderName; }

private:
    Result Directory(const EntryHeader& header, int number, const PreparedEntry& prepared);
    // Drops the folders of a path too long for the file system; returns whether it did.
    bool Fit(MappedPath& path) const;

    const DirectoryHandle& m_destination;
    std::string m_folderName;
    std::size_t m_pathBudget = 0; // bytes a path below the folder may take
    DirectoryHandle m_folder;
    std::optional<OutputTree> m_tree;
    bool m_savedAny = false; // a file was saved
};

} // namespace zr::recover
