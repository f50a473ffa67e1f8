// zip-repair-cli repair: writes a repaired archive of the verified entries of each damaged archive.
#include "cli/Commands.h"
#include "cli/RecoverCommandLine.h"

namespace zr::cli {

namespace {

constexpr const char* kUsage =
    "Usage: zip-repair-cli repair [--output DIR] [--jobs N] [--password-file FILE] [--report-format FORMAT] [--quiet] "
    "ARCHIVE...\n"
    "\n"
    "Writes NAME_repaired.zip for each ARCHIVE: every entry whose data checks out against its CRC-32, with fresh\n"
    "headers and a new central directory, and the entries that cannot be checked (encrypted without the password,\n"
    "unknown method) copied as they stand. Damaged entries, and those whose CRC-32 the archive states nowhere, are\n"
    "left out. Encrypted entries stay encrypted; with the password they are decrypted and checked first\n"
    "(traditional encryption by their CRC-32, AES by their authentication code).\n"
    "NAME_recovery-report.txt lists every entry and what is missing.\n"
    "Stored, deflate, Deflate64, bzip2, LZMA, Zstandard and XZ entries are decoded to check them.\n"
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
    "Existing files are never overwritten: a taken name gets \" (2)\", \" (3)\", ...\n"
    "\n"
    "Options:\n"
    "  -o, --output DIR   write into DIR, made if missing (default: each archive's own folder)\n"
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

int RunRepairCommand(const std::vector<std::string>& args) {
    return RunRecoverCommand({"repair", kUsage, recover::OutputForm::RepairedArchive}, args);
}

} // namespace zr::cli
