// Opens the archive a path names: the file itself, or, when it is one part of a split archive whose other parts lie
// beside it, every part read as one.
#pragma once

#include "format/ByteSource.h"
#include "format/FileSource.h"

#include <memory>
#include <string>

namespace zr {

struct ArchiveSource {
    std::unique_ptr<ByteSource> source; // null when the file cannot be opened
    FileOpenResult result = FileOpenResult::CannotOpen;
    int errorNumber = 0; // the system's, when result is CannotOpen
    // Not empty when the file looks like one part of a split archive and no other part was found: the names
    // looked for ("set.z01 … set.z04, set.zip").
    std::string lonePartLookedFor;
};

ArchiveSource OpenArchiveSource(const std::string& path);

} // namespace zr
