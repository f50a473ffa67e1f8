// The ways a whole recovery run can fail, each with its one message.
#pragma once

#include <stdexcept>
#include <string>

namespace zr::recover {

enum class RecoverError {
    None,
    ArchiveOpen,
    ArchiveNotFile,
    ArchiveEmpty,
    ArchiveRead,
    NoEntries,
    DestinationOpen,
    OutputCreate,
    OutputWrite,
    DiskFull,
    NoFreeName,
};

// The user-facing sentence for an error kind.
const char* RecoverErrorMessage(RecoverError error);

// Raised inside the engine when the run cannot go on; caught by the engine, which turns it into the summary.
class RecoverFailure : public std::runtime_error {
public:
    RecoverFailure(RecoverError error, const std::string& detail) : std::runtime_error(detail), m_error(error) {}
    RecoverError Error() const { return m_error; }

private:
    RecoverError m_error;
};

// The failure for a failed output call: a full disk or file-size limit is its own kind.
RecoverFailure OutputFailure(RecoverError otherwise, const std::string& what, int errorNumber);

} // namespace zr::recover
