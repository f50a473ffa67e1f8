// Opens the archive a scan reads (a split archive's parts as one), and says in words why when it cannot.
#pragma once

#include "format/ByteSource.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zr {

// None when source holds the archive at path; else why not ("cannot open: No such file or directory").
std::optional<std::string> OpenArchiveFile(std::unique_ptr<ByteSource>& source, const std::string& path);

// The stretches [from, to) of source a scan reads each as a file of its own: the whole source, or the stretches a
// split archive's parts make readable, so that a missing part ends no scan.
std::vector<std::pair<std::int64_t, std::int64_t>> ScannedStretches(const ByteSource& source);

} // namespace zr
