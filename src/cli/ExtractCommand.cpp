// zip-repair-cli extract: saves the recovered files of each damaged archive into a new folder.
#include "cli/Commands.h"
#include "cli/RecoverCommandLine.h"

namespace zr::cli {

namespace {

constexpr const char* kUsage =
    "Usage: zip-repair-cli extract [--output DIR] [--jobs N] [--report-format FORMAT] [--quiet] ARCHIVE...\n"
    "\n"
    "Saves the entries of each ARCHIVE into a new folder NAME_recovered. What can be decoded of a damaged entry\n"
    "is saved as \"FILE (damaged).EXT\", an entry that decodes but whose CRC-32 the archive states nowhere as\n"
    "\"FILE (unverified).EXT\"; encrypted entries are not saved. NAME_recovery-report.txt lists every entry and\n"
    "what is missing. Nothing is written outside the folder and existing files are never overwritten.\n"
    "Stored, deflate, Deflate64, bzip2, LZMA, Zstandard and XZ entries are decoded and checked against their CRC-32.\n"
    "\n"
    "Options:\n"
    "  -o, --output DIR   create the folder in DIR, made if missing (default: each archive's own folder)\n"
    "  -j, --jobs N       recover N archives at a time (default: one per core); the summaries still come in\n"
    "                     the order the archives are given\n"
    "  --report-format FORMAT\n"
    "                     text (the default), or json: also NAME_recovery-report.json, one object per entry\n"
    "  -q, --quiet        print no progress and no summary, only errors\n"
    "  -h, --help         show this help\n"
    "\n"
    "Exit status: 0 every entry verified and none missing; 1 some entries not verified, damaged, left out or\n"
    "missing, or the archive's end not found; 2 usage error; 3 an archive could not be processed (not a regular\n"
    "file, unreadable) or the run was interrupted.\n";

} // namespace

int RunExtractCommand(const std::vector<std::string>& args) {
    return RunRecoverCommand({"extract", kUsage, recover::OutputForm::RecoveredFiles}, args);
}

} // namespace zr::cli
