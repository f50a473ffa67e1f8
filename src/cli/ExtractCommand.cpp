// zip-repair-cli extract: saves the recovered files of each damaged archive into a new folder.
#include "cli/Commands.h"
#include "cli/RecoverCommandLine.h"

namespace zr::cli {

namespace {

constexpr const char* kUsage =
    "Usage: zip-repair-cli extract [--output DIR] [--jobs N] [--password-file FILE] [--report-format FORMAT] [--quiet] "
    "ARCHIVE...\n"
    "\n"
    "Saves the entries of each ARCHIVE into a new folder NAME_recovered. What can be decoded of a damaged entry\n"
    "is saved as \"FILE (damaged).EXT\", an entry that decodes but whose CRC-32 the archive states nowhere as\n"
    "\"FILE (unverified).EXT\". After a damaged region of a deflated entry, decoding resumes at a later block\n"
    "that decodes cleanly to the data's end; what follows is added to the \"(damaged)\" file, bytes copied from\n"
    "the lost stretch (of unknown length) written as '?', and the report lists their ranges. Encrypted entries "
    "(traditional or AES) are decrypted with the password and\n"
    "checked like the others; without it, or for entries it does not open, nothing of them is saved.\n"
    "NAME_recovery-report.txt lists every entry and what is missing. Nothing is written outside the folder and\n"
    "existing files are never overwritten.\n"
    "Stored, deflate, Deflate64, bzip2, LZMA, Zstandard and XZ entries are decoded and checked against their CRC-32.\n"
    "A stored or deflated entry that fails its CRC-32 is searched for one flipped bit and for the CR bytes a\n"
    "text-mode transfer added or removed (LF turned into CR LF, or back); a Deflate64 entry, and a bzip2 or LZMA\n"
    "entry of up to 4 KiB, for one flipped bit. A correction counts only when the data then matches its stated\n"
    "CRC-32 and size, and the report names it. Each entry's search stops after 2 s of processor time or\n"
    "1,000,000 trials.\n"
    "With the password, encrypted entries are searched too: for the CRs a text-mode transfer added (LF to CR\n"
    "LF), and for one flipped bit in AES data (an AES entry that states no CRC-32 is checked by its\n"
    "authentication code alone, which reaches less far into large entries), in traditionally encrypted stored\n"
    "and deflated data, and, once the password has opened another entry, in the encryption header.\n"
    "A stated CRC-32 one bit away from the data's is named in the report; the entry counts as whole only when\n"
    "another copy of the CRC-32 in the archive matches the data.\n"
    "\n"
    "Options:\n"
    "  -o, --output DIR   create the folder in DIR, made if missing (default: each archive's own folder)\n"
    "  -j, --jobs N       recover N archives at a time (default: one per core); the summaries still come in\n"
    "                     the order the archives are given\n"
    "      --password-file FILE\n"
    "                     open encrypted entries with the password on FILE's first line; without it, the\n"
    "                     password is asked on the terminal (not shown) at the first encrypted entry\n"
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
