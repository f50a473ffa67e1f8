// zip-repair-cli extract: saves the recovered files of each damaged archive into a new folder.
#include "cli/Commands.h"
#include "cli/RecoverCommandLine.h"

namespace zr::cli {

namespace {

// The help text of this command, handed to the shared recover command line together with the
// settings below.
constexpr const char* kDescription =
    "Saves the entries of each ARCHIVE into a new folder NAME_recovered. What can be decoded of a damaged entry\n"
    "is saved as \"FILE (damaged).EXT\", an entry that decodes but whose CRC-32 the archive states nowhere as\n"
    "\"FILE (unverified).EXT\". After a damaged region of a deflated entry, decoding resumes at a later block\n"
    "that decodes cleanly to the data's end; what follows is added to the \"(damaged)\" file, bytes copied from\n"
    "the lost stretch (of unknown length) written as '?', and the report lists their ranges. Encrypted entries "
    "(traditional or AES) are decrypted with the password and\n"
    "checked like the others; without it, or for entries it does not open, nothing of them is saved.\n"
    "NAME_extract-report.txt lists every entry and what is missing. Nothing is written outside the folder and\n"
    "existing files are never overwritten.\n"
    "Stored, deflate, Deflate64, bzip2, LZMA, Zstandard and XZ entries are decoded and checked against their CRC-32.\n";

} // namespace

int RunExtractCommand(const std::vector<std::string>& args) {
    // Extract and repair share one runner; what differs is the command name, this description, the
    // help of the folder option and the output form, here RecoveredFiles, which the summary
    // reports as a folder rather than a repaired archive.
    return RunRecoverCommand({"extract", kDescription, "",
                              "create the folder in DIR, made if missing (default: each archive's own folder)",
                              recover::OutputForm::RecoveredFiles},
                             args);
}

} // namespace zr::cli
