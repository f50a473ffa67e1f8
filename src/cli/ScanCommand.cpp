// zip-repair-cli scan: lists the entries either scan finds in an archive, as a table or as one JSON object.
#include "cli/Commands.h"
#include "cli/EntryListing.h"

#include "recover/RecoverError.h"
#include "scan/AdvancedScan.h"
#include "scan/ScanEntryInfo.h"
#include "scan/Zip.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace zr::cli {

namespace {

constexpr int kExitFound = 0;
constexpr int kExitNotFound = 1;

const char* const kUsage =
    "Usage: zip-repair-cli scan [--mode standard|advanced] [--progress] [--format text|json] ARCHIVE\n"
    "\n"
    "Lists the entries found in the raw bytes of ARCHIVE, without trusting its central directory.\n"
    "\n"
    "  --mode standard   fast search in 1 MiB chunks; sizes from headers, data descriptors, ZIP64 (default)\n"
    "  --mode advanced   thorough search at every byte; follows data descriptors, shows dates\n"
    "  --progress        standard mode: report the progress (per mille) as the scan runs\n"
    "  --format text     a table, then the number of files found (default)\n"
    "  --format json     one JSON object: archive, mode, result, entries (and progress with --progress)\n"
    "  --help            show this help\n"
    "\n"
    "Exit status: 0 when entries were found, 1 when the scan found none, 2 for a usage error, 3 when the archive\n"
    "could not be read.\n";

struct Options {
    bool advanced = false;
    bool progress = false;
    bool json = false;
    std::string archive;
};

// Hands the Standard scan's entries to the listing and keeps its progress values; shows them on a terminal.
class StandardReceiver : public ScanTarget {
public:
    StandardReceiver(EntryListing& listing, bool showProgress)
        : m_listing(listing), m_showProgress(showProgress && isatty(STDERR_FILENO)) {}
    ~StandardReceiver() override {
        if (m_showProgress)
            std::fputc('\n', stderr);
    }

    void OnScanEntry(const ScanEntryInfo& entry) override { m_listing.Add(entry); }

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
    std::int64_t m_shown = -1;
};

int Usage(const char* problem) {
    std::fprintf(stderr, "zip-repair-cli scan: %s\n\n%s", problem, kUsage);
    return kExitUsage;
}

// Parses the arguments; returns -1 to go on, else the exit status.
int Parse(const std::vector<std::string>& args, Options& options) {
    bool haveArchive = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--progress") {
            options.progress = true;
        } else if (a == "--mode" && hasValue && (args[i + 1] == "standard" || args[i + 1] == "advanced")) {
            options.advanced = args[++i] == "advanced";
        } else if (a == "--format" && hasValue && (args[i + 1] == "text" || args[i + 1] == "json")) {
            options.json = args[++i] == "json";
        } else if (a == "--mode" || a == "--format") {
            return Usage(("missing or unknown value for " + a).c_str());
        } else if (a == "--") {
            if (haveArchive || i + 2 != args.size())
                return Usage("give exactly one archive");
            options.archive = args[i + 1];
            haveArchive = true;
            break;
        } else if (a.size() > 1 && a[0] == '-') {
            return Usage(("unknown option " + a).c_str());
        } else if (haveArchive) {
            return Usage("give exactly one archive");
        } else {
            options.archive = a;
            haveArchive = true;
        }
    }
    return haveArchive ? -1 : Usage("no archive given");
}

// An unreadable archive is said on stderr, as repair and extract say it, and ends with their status.
int Status(const std::string& archive, const ScanOutcome& outcome, bool found) {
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
        zip.m_hWndTarget = &receiver;
        outcome = zip.ScanArchive(options.archive);
        progress = std::move(receiver.progress);
    }
    listing.Finish(options.archive, outcome.Found(), options.progress ? &progress : nullptr);
    return Status(options.archive, outcome, outcome.Found());
}

// A search that ran to the end is a result, also with no entry in it.
int RunAdvanced(const Options& options) {
    EntryListing listing(options.json, true);
    const ScanOutcome outcome =
        ScanArchiveAdvanced(options.archive, [&listing](const RecoveredEntry& entry) { listing.Add(entry); });
    listing.Finish(options.archive, !outcome.Unreadable(), nullptr);
    return Status(options.archive, outcome, !outcome.Unreadable());
}

} // namespace

int RunScanCommand(const std::vector<std::string>& args) {
    Options options;
    const int status = Parse(args, options);
    if (status >= 0)
        return status;
    const int exitCode = options.advanced ? RunAdvanced(options) : RunStandard(options);
    return std::fflush(stdout) == 0 ? exitCode : kExitNotFound;
}

} // namespace zr::cli
