// Opens the archive file a scan reads, and says in words why when it cannot.
#pragma once

#include "format/FileSource.h"

#include <optional>
#include <string>

namespace zr {

// None when file is open on path; else why not ("cannot open: No such file or directory").
std::optional<std::string> OpenArchiveFile(FileSource& file, const std::string& path);

} // namespace zr
