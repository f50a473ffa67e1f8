// zip-repair-cli repair: writes a repaired archive of the verified entries of each damaged archive.
#include "cli/Commands.h"
#include "cli/RecoverCommandLine.h"

namespace zr::cli {

namespace {

// Becomes the command's description in Usage, printed just before the shared corrections text. It
// ends with a newline because Usage joins it to that text directly.
constexpr const char* kDescription =
    "Writes NAME_repaired.zip for each ARCHIVE (a document or package keeps its extension: NAME_repaired.docx;\n"
    "likewise .xlsx .pptx .odt .ods .odp .epub .jar .apk): every entry whose data checks out against its CRC-32,\n"
    "with fresh headers and a new central directory, and the entries that cannot be checked (encrypted without the "
    "password,\n"
    "unknown method) copied as they stand. Damaged entries, and those whose CRC-32 the archive states nowhere, are\n"
    "left out. Encrypted entries stay encrypted; with the password they are decrypted and checked first\n"
    "(traditional encryption by their CRC-32, AES by their authentication code).\n"
    "NAME_repair-report.txt lists every entry and what is missing.\n"
    "Stored, deflate, Deflate64, bzip2, LZMA, Zstandard and XZ entries are decoded to check them.\n";

// Printed after the shared corrections text and before "Options:".
constexpr const char* kClosing = "Existing files are never overwritten: a taken name gets \" (2)\", \" (3)\", ...\n";

} // namespace

int RunRepairCommand(const std::vector<std::string>& args) {
    // The fields go in declaration order: command, description, closing, --output help, output
    // form. The RecoverCommandLine is a temporary that lasts only for this call.
    return RunRecoverCommand({"repair", kDescription, kClosing,
                              "write into DIR, made if missing (default: each archive's own folder)",
                              recover::OutputForm::RepairedArchive},
                             args);
}

} // namespace zr::cli
