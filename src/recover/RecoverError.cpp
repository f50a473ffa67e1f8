// The messages of the run-level errors.
#include "recover/RecoverError.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

namespace zr::recover {

namespace {

// The count of 11 must match the entries listed. Their order does not matter, as lookup searches
// by kind.
constexpr std::array<std::pair<RecoverError, const char*>, 11> kMessages{{
    {RecoverError::None, "No error."},
    {RecoverError::ArchiveOpen, "The archive could not be opened."},
    {RecoverError::ArchiveNotFile, "The archive is not a regular file."},
    {RecoverError::ArchiveEmpty, "The archive is empty."},
    {RecoverError::ArchiveRead, "The archive could not be read."},
    {RecoverError::NoEntries, "No ZIP entries were found in the archive."},
    {RecoverError::DestinationOpen, "The destination folder could not be opened."},
    {RecoverError::OutputCreate, "The output could not be created in the destination folder."},
    {RecoverError::OutputWrite, "Writing the output failed."},
    {RecoverError::DiskFull, "The disk is full or the file size limit was reached; nothing partial was kept."},
    {RecoverError::NoFreeName, "No free output name was left in the destination folder."},
}};

} // namespace

// A linear search over the table; a kind not listed gets "Unknown error."
const char* RecoverErrorMessage(RecoverError error) {
    for (const auto& [kind, text] : kMessages)
        if (kind == error)
            return text;
    return "Unknown error.";
}

RecoverFailure OutputFailure(RecoverError otherwise, const std::string& what, int errorNumber) {
    // ENOSPC, EDQUOT and EFBIG override otherwise. For example, EFBIG while writing gives DiskFull
    // with the detail "<what>: " followed by the system's text for EFBIG.
    const bool full = errorNumber == ENOSPC || errorNumber == EDQUOT || errorNumber == EFBIG;
    return RecoverFailure(full ? RecoverError::DiskFull : otherwise, what + ": " + std::strerror(errorNumber));
}

} // namespace zr::recover
