// Signals, passwords and output of the repair and extract commands.
#include "cli/RecoverCommandLine.h"

#include "cli/Commands.h"
#include "cli/PasswordFile.h"
#include "cli/ProgressLine.h"
#include "cli/RecoverOptions.h"
#include "cli/TerminalPassword.h"
#include "recover/ArchiveOutcome.h"
#include "recover/LostPart.h"
#include "recover/RecoveryBatch.h"
#include "recover/SearchCutText.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace zr::cli {

namespace {

std::atomic<int> g_running{1};
static_assert(std::atomic<int>::is_always_lock_free, "the stop flag is set from a signal handler");

// Ctrl-C asks the run to stop, so that no partial output is left behind; a second one ends the program at once.
void OnSignal(int) {
    g_running.store(0);
}

void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    action.sa_flags = SA_RESETHAND; // no SA_RESTART: a system call that waits returns at the signal
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void PrintSummary(const RecoverCommandLine& command, const std::string& archive,
                  const recover::RecoverySummary& summary) {
    std::printf("%s: %d verified, %d not verified, %d damaged, %d left out", archive.c_str(), summary.verified,
                summary.notVerified, summary.damaged, summary.leftOut);
    for (std::size_t i = 0; i < summary.diagnosis.size(); ++i)
        std::printf("%s%s", i == 0 ? "; diagnosis: " : ", ", summary.diagnosis[i].kind.c_str());
    if (!summary.outputPath.empty())
        std::printf("; %s: %s", command.output == recover::OutputForm::RepairedArchive ? "repaired archive" : "folder",
                    summary.outputPath.c_str());
    if (!summary.reportPath.empty())
        std::printf("; report: %s", summary.reportPath.c_str());
    if (!summary.jsonReportPath.empty())
        std::printf("; JSON report: %s", summary.jsonReportPath.c_str());
    if (!summary.htmlReportPath.empty())
        std::printf("; HTML report: %s", summary.htmlReportPath.c_str());
    if (summary.stopped)
        std::printf("; stopped");
    std::printf("\n");
    // What must not be taken for whole data, and what is missing, by name.
    constexpr std::size_t kNamesShown = 20;
    for (std::size_t i = 0; i < summary.unverifiedNames.size() && i < kNamesShown; ++i)
        std::printf("  not verified: %s\n", summary.unverifiedNames[i].c_str());
    if (summary.unverifiedNames.size() > kNamesShown)
        std::printf("  ... and %zu more not verified (see the report)\n", summary.unverifiedNames.size() - kNamesShown);
    if (summary.failure == recover::RecoverError::None && !summary.stopped) {
        if (!summary.endFound)
            std::printf("  the archive ends early: entries after the end of the data may be lost\n");
        else if (!summary.missingNames.empty())
            std::printf("  missing: %zu of the %d entries its central directory names\n", summary.missingNames.size(),
                        summary.centralNamed);
    }
    if (!summary.notReachedNames.empty())
        std::printf("  not reached: %zu of the entries its central directory names (the run stopped first)\n",
                    summary.notReachedNames.size());
    // A split archive's parts, when one could not be read whole; a part alone, by the names looked for.
    if (!summary.partsLost.empty())
        std::printf("  parts read: %s\n", recover::PartsReadText(summary.partsRead, summary.partsLost).c_str());
    constexpr std::size_t kPartsShown = 20;
    for (std::size_t i = 0; i < summary.partsLost.size() && i < kPartsShown; ++i)
        std::printf("  %s\n", recover::LostPartText(summary.partsLost[i]).c_str());
    if (summary.partsLost.size() > kPartsShown)
        std::printf("  ... and %zu more parts missing or unreadable (see the report)\n",
                    summary.partsLost.size() - kPartsShown);
    if (!summary.lonePartLookedFor.empty())
        std::printf("  %s\n", recover::LonePartText(summary.lonePartLookedFor).c_str());
    if (summary.wrongPassword > 0)
        std::printf("  encrypted entries the password does not open: %d (nothing of them was decrypted)\n",
                    summary.wrongPassword);
    if (summary.encryptedUnchecked > 0)
        std::printf("  encrypted, not checked: %d (copied as they stand)\n", summary.encryptedUnchecked);
    if (summary.encryptedLocked > 0)
        std::printf("  encrypted entries not opened: %d; give their password at the prompt (on a terminal) or with "
                    "--password-file FILE\n",
                    summary.encryptedLocked);
    if (const std::string cut = recover::SearchCutText::Sentence(summary); !cut.empty())
        std::printf("  %s\n", cut.c_str());
    std::fflush(stdout);
}

// Without a password file, the password is asked on the terminal; only when standard input is one, so that a
// script never waits.
recover::PasswordKeeper::Ask TerminalAsk() {
    if (::isatty(STDIN_FILENO) != 1)
        return nullptr;
    return AskPasswordOnTerminal;
}

// The archive's failure on stderr and its summary on stdout.
void Report(const RecoverCommandLine& command, const RecoverOptions& options, const std::string& archive,
            const recover::RecoverySummary& summary) {
    if (summary.failure != recover::RecoverError::None) {
        std::fprintf(stderr, "zip-repair-cli: %s: %s\n", archive.c_str(), summary.failureMessage.c_str());
        if (!summary.lonePartLookedFor.empty())
            std::fprintf(stderr, "zip-repair-cli: %s: %s\n", archive.c_str(),
                         recover::LonePartText(summary.lonePartLookedFor).c_str());
    }
    if (!options.quiet && summary.failure != recover::RecoverError::NoEntries &&
        (summary.Entries() > 0 || summary.stopped))
        PrintSummary(command, archive, summary);
}

// The exit status of one archive's run.
int Status(const recover::RecoverySummary& summary) {
    if (summary.failure != recover::RecoverError::None || summary.stopped)
        return kExitFailed;
    return summary.Complete() ? kExitComplete : kExitIncomplete;
}

// After several archives, one line that sorts each of them into exactly one outcome.
void PrintBatchOutcome(const std::vector<std::optional<recover::RecoverySummary>>& done) {
    recover::BatchOutcome outcome;
    for (const auto& summary : done) {
        if (summary)
            outcome.Add(*summary);
        else
            outcome.Add(recover::ArchiveOutcome::NotReached);
    }
    std::printf("archives: %d; %s\n", outcome.Total(), outcome.Line().c_str());
    std::fflush(stdout);
}

int Severity(int status) {
    return status == kExitFailed ? 2 : status == kExitIncomplete ? 1 : 0;
}

} // namespace

int RunRecoverCommand(const RecoverCommandLine& command, const std::vector<std::string>& args) {
    // First of all, so that a Ctrl-C at any moment ends the command with its documented status.
    CatchStopSignals();
    RecoverOptions options(command);
    if (const auto error = options.Parse(args)) {
        std::fprintf(stderr, "zip-repair-cli %s: %s\n\n%s", command.command, error->c_str(), options.Usage().c_str());
        return kExitUsage;
    }
    if (options.help) {
        std::fputs(options.Usage().c_str(), stdout);
        return kExitComplete;
    }
    if (options.output) {
        // Like unzip -d and 7zz -o, a missing output folder is made.
        std::error_code error;
        std::filesystem::create_directories(*options.output, error);
        if (error) {
            std::fprintf(stderr, "zip-repair-cli: %s: %s\n", options.output->c_str(), error.message().c_str());
            return kExitFailed;
        }
    }
    std::optional<recover::Password> fromFile;
    if (options.passwordFile) {
        std::string error;
        fromFile = ReadPasswordFile(*options.passwordFile, error);
        if (!fromFile) {
            std::fprintf(stderr, "zip-repair-cli: %s: %s\n", options.passwordFile->c_str(), error.c_str());
            return kExitFailed;
        }
    }
    // One password for the whole run: from the file, or asked at the first encrypted entry of any archive.
    recover::PasswordKeeper passwords(std::move(fromFile), TerminalAsk());
    const bool showProgress = !options.quiet && ::isatty(STDERR_FILENO) == 1;
    std::vector<recover::RecoveryRequest> requests;
    for (const std::string& archive : options.archives) {
        recover::RecoveryRequest request;
        request.archivePath = archive;
        request.output = command.output;
        request.destinationFolder = options.output.value_or(FolderOf(archive));
        request.passwords = &passwords;
        request.jsonReport = options.jsonReport;
        request.htmlReport = options.htmlReport;
        request.searches = options.searches;
        requests.push_back(std::move(request));
    }
    // One shared progress line; the archives' results are printed in input order as they become due.
    ProgressLine line({});
    std::mutex drawing;
    std::vector<std::unique_ptr<ProgressLine::Archive>> progress(requests.size());
    std::vector<std::optional<recover::RecoverySummary>> done(requests.size());
    std::size_t printed = 0;
    int status = kExitComplete;
    const auto begun = [&](std::size_t index) -> recover::RecoveryProgress* {
        if (!showProgress)
            return nullptr;
        const std::lock_guard lock(drawing);
        progress[index] = std::make_unique<ProgressLine::Archive>(line, drawing, options.archives[index]);
        return progress[index].get();
    };
    const auto ended = [&](std::size_t index, const recover::RecoverySummary& summary) {
        done[index] = summary;
        const std::lock_guard lock(drawing);
        line.Clear();
        for (; printed < done.size() && done[printed]; ++printed) {
            Report(command, options, options.archives[printed], *done[printed]);
            const int archiveStatus = Status(*done[printed]);
            if (Severity(archiveStatus) > Severity(status))
                status = archiveStatus;
        }
    };
    recover::RecoveryBatch(g_running, options.jobs).Run(requests, begun, ended);
    if (!options.quiet && requests.size() > 1)
        PrintBatchOutcome(done);
    if (g_running.load() == 0)
        status = kExitFailed;
    return status;
}

} // namespace zr::cli
