// zip-repair-cli: scans damaged ZIP archives and recovers what they still hold, for scripts and batch work.
#include "Commands.h"
#include "Version.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Takes the stream: stdout when help is asked for, stderr after a usage error.
void PrintUsage(std::FILE* out) {
    std::fputs("Usage: zip-repair-cli COMMAND [OPTIONS] ARCHIVE...\n"
               "\n"
               "Commands:\n"
               "  scan      list the entries found in an archive's raw bytes\n"
               "  repair    write a new, repaired archive\n"
               "  extract   save the recovered files into a folder\n"
               "\n"
               "Options:\n"
               "  -h, --help    show this help\n"
               "  --version     show the version\n"
               "\n"
               "Run 'zip-repair-cli COMMAND --help' for the options of a command.\n",
               out);
}

} // namespace

int main(int argc, char** argv) {
    // With no command, the usage goes to stderr with the usage status.
    if (argc < 2) {
        PrintUsage(stderr);
        return zr::cli::kExitUsage;
    }
    const std::string command = argv[1];
    // The program name and the command are dropped; each command parses only what follows.
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "scan")
        return zr::cli::RunScanCommand(args);
    if (command == "repair")
        return zr::cli::RunRepairCommand(args);
    if (command == "extract")
        return zr::cli::RunExtractCommand(args);
    // --help and --version count only as the first argument; "zip-repair-cli scan --help" is
    // handled by the command itself.
    if (command == "--help" || command == "-h") {
        PrintUsage(stdout);
        return 0;
    }
    if (command == "--version") {
        std::printf("zip-repair-cli %s\n", zr::build::kVersion);
        return 0;
    }
    // Any other first argument ends here, including an option such as -q given before a command.
    std::fprintf(stderr, "zip-repair-cli: unknown command '%s'\n", command.c_str());
    PrintUsage(stderr);
    return zr::cli::kExitUsage;
}
