// The scratch folder "zipTmpOlv" in the user's temporary directory, and its clean-up.
#pragma once

#include <QString>

namespace zr {

// The temporary directory is shared by every user of the machine, so the clean-up never follows a symbolic
// link (a link is removed as a link, never its target) and leaves alone a folder that is a link or belongs to
// someone else. Every failure is ignored: a file that cannot be deleted stays, and so do its folders.
class TempFolder {
public:
    // Creates the folder (private to the user) if it is missing and returns its path, ending in '/'. An existing
    // folder is reused as it is.
    static QString Create();
    // Empties and removes the folder at path; nothing when path is empty or names nothing usable.
    static void Remove(const QString& path);
    // Deletes everything inside folder, depth first. A read-only file is kept, as are the folders holding it.
    static void DeleteContents(const QString& folder);
};

} // namespace zr
