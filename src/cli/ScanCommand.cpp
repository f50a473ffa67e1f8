// zip-repair-cli scan: lists the entries either scan finds in an archive, as a table or as one JSON object.
#include "cli/Commands.h"
#include "cli/EntryListing.h"
#include "cli/OptionGrammar.h"

#include "recover/RecoverError.h"
#include "scan/AdvancedScan.h"
#include "scan/ScanEntryInfo.h"
#include "scan/Zip.h"

#include <atomic>
#include <cstdio>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

namespace zr::cli {

namespace {

// Returned by Status when the archive was readable. kExitNotFound is also what RunScanCommand
// returns when flushing stdout fails.
constexpr int kExitFound = 0;
constexpr int kExitNotFound = 1;

const OptionGrammar& Grammar() {
    // A function-local static, built on the first call and shared by Usage and Parse.
    static const OptionGrammar grammar({
        {.longName = "mode",
         .value = "standard|advanced",
         .noun = "mode",
         .choices = {{"standard", "fast search in 1 MiB chunks; sizes from headers, data descriptors, ZIP64 (default)"},
                     {"advanced", "thorough search at every byte; follows data descriptors, shows dates"}}},
        {.longName = "progress", .help = "standard mode: report the progress (per mille) as the scan runs"},
        {.longName = "format",
         .value = "text|json",
         .noun = "format",
         .choices = {{"text", "a table, then the number of files found (default)"},
                     {"json", "one JSON object: archive, mode, result, entries (and progress with --progress)"}}},
    });
    return grammar;
}

std::string Usage() {
    return "Usage: zip-repair-cli scan " + Grammar().Synopsis() +
           " ARCHIVE\n"
           "\n"
           "Lists the entries found in the raw bytes of ARCHIVE, without trusting its central directory.\n"
           "\n" +
           Grammar().Help() +
           "\n"
           "Exit status: 0 when entries were found, 1 when the scan found none, 2 for a usage error, 3 when the "
           "archive\n"
           "could not be read.\n";
}

struct Options {
    bool advanced = false;
    bool progress = false;
    bool json = false;
    std::string archive;
};

// Hands the Standard scan's entries to the listing and keeps its progress values; shows them on a terminal.
class StandardReceiver : public ScanTarget {
public:
    // Progress is drawn only when asked for and stderr is a terminal, so a redirected stderr gets
    // no carriage-return lines.
    StandardReceiver(EntryListing& listing, bool showProgress)
        : m_listing(listing), m_showProgress(showProgress && isatty(STDERR_FILENO)) {}
    // Closes the progress line so later output starts on a fresh line. RunStandard's inner block
    // makes this run before the listing is finished.
    ~StandardReceiver() override {
        if (m_showProgress)
            std::fputc('\n', stderr);
    }

    void OnScanEntry(const ScanEntryInfo& entry) override { m_listing.Add(entry); }

    // Every value is kept, repeats included, for the JSON listing. The line is redrawn only when
    // the value changes; 505, for example, shows "Scanning...  50.5%".
    void OnScanProgress(std::int64_t perMille) override {
        progress.push_back(perMille);
        if (m_showProgress && perMille != m_shown)
            std::fprintf(stderr, "\rScanning... %5.1f%%", static_cast<double>(perMille) / 10.0);
        m_shown = perMille;
    }

    std::vector<std::int64_t> progress;

private:
    EntryListing& m_listing;
    bool m_showProgress;
    // Starts at -1, so the first value is always drawn, even 0.
    std::int64_t m_shown = -1;
};

// Prints the problem, a blank line and the full usage to stderr.
int UsageError(const std::string& problem) {
    std::fprintf(stderr, "zip-repair-cli scan: %s\n\n%s", problem.c_str(), Usage().c_str());
    return kExitUsage;
}

// Parses the arguments; returns -1 to go on, else the exit status.
int Parse(const std::vector<std::string>& args, Options& options) {
    ParsedArguments parsed;
    if (const auto error = Grammar().Parse(args, parsed))
        return UsageError(*error);
    // --help is checked before the operands, so "scan --help" succeeds with no archive.
    if (parsed.Has("help")) {
        std::fputs(Usage().c_str(), stdout);
        return 0;
    }
    if (parsed.operands.empty())
        return UsageError("no archive given");
    if (parsed.operands.size() > 1)
        return UsageError("give exactly one archive");
    // Without --mode the scan is standard; the same goes for --format and text.
    options.advanced = parsed.Has("mode") && parsed.Value("mode") == "advanced";
    options.progress = parsed.Has("progress");
    options.json = parsed.Has("format") && parsed.Value("format") == "json";
    options.archive = parsed.operands.front();
    return -1;
}

// An unreadable archive is said on stderr, as repair and extract say it, and ends with their status.
int Status(const std::string& archive, const ScanOutcome& outcome, bool found) {
    // An unreadable archive overrides found and gives kExitFailed with its message. Otherwise
    // found alone chooses between 0 and 1.
    if (!outcome.Unreadable())
        return found ? kExitFound : kExitNotFound;
    std::string message = recover::RecoverErrorMessage(recover::RecoverError::ArchiveRead);
    if (!outcome.problem.empty())
        message += " (" + outcome.problem + ")";
    std::fprintf(stderr, "zip-repair-cli: %s: %s\n", archive.c_str(), message.c_str());
    return kExitFailed;
}

int RunStandard(const Options& options) {
    std::atomic<int> running{1};
    EntryListing listing(options.json, false);
    ScanOutcome outcome;
    std::vector<std::int64_t> progress;
    {
        StandardReceiver receiver(listing, options.progress && !options.json);
        Zip zip(running);
        // The scan's entries and progress values go to the receiver.
        zip.m_hWndTarget = &receiver;
        outcome = zip.ScanArchive(options.archive);
        progress = std::move(receiver.progress);
    }
    // The progress values are passed only with --progress; otherwise the listing gets none.
    listing.Finish(options.archive, outcome.Found(), options.progress ? &progress : nullptr);
    return Status(options.archive, outcome, outcome.Found());
}

// A search that ran to the end is a result, also with no entry in it.
int RunAdvanced(const Options& options) {
    // Here "found" means readable, so an advanced scan that finds no entry exits 0, where a
    // standard scan that finds none exits 1.
    EntryListing listing(options.json, true);
    const ScanOutcome outcome =
        ScanArchiveAdvanced(options.archive, [&listing](const RecoveredEntry& entry) { listing.Add(entry); });
    listing.Finish(options.archive, !outcome.Unreadable(), nullptr);
    return Status(options.archive, outcome, !outcome.Unreadable());
}

} // namespace

int RunScanCommand(const std::vector<std::string>& args) {
    Options options;
    // Parse returns -1 to go on; 0 after printing help, or the usage status.
    const int status = Parse(args, options);
    if (status >= 0)
        return status;
    // This stays the exit status when the scan runs out of memory.
    int exitCode = kExitFailed;
    try {
        exitCode = options.advanced ? RunAdvanced(options) : RunStandard(options);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "zip-repair-cli: %s: not enough memory to scan it\n", options.archive.c_str());
    }
    // A write error on stdout turns any result into 1.
    return std::fflush(stdout) == 0 ? exitCode : kExitNotFound;
}

} // namespace zr::cli
