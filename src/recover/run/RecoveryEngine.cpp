// One recovery run: the walk over the entries with the mode's handler, then the output and the report named.
#include "recover/run/RecoveryEngine.h"

#include "format/ArchiveSource.h"
#include "format/VolumeLayout.h"
#include "format/VolumeNames.h"
#include "recover/UniqueName.h"
#include "recover/entry/CentralDirectory.h"
#include "recover/io/BlockCache.h"
#include "recover/io/DirectoryHandle.h"
#include "recover/io/OutputFile.h"
#include "recover/io/ProgressMeter.h"
#include "recover/output/ExtractDriver.h"
#include "recover/output/RepairDriver.h"
#include "recover/report/Diagnosis.h"
#include "recover/report/EvidenceRecorder.h"
#include "recover/report/HtmlReportWriter.h"
#include "recover/report/JsonReportWriter.h"
#include "recover/report/PartTally.h"
#include "recover/report/ReportFront.h"
#include "recover/report/ReportSet.h"
#include "recover/report/ReportWriter.h"
#include "recover/walk/EntryWalker.h"
#include "recover/walk/LocalHeaderSearch.h"
#include "recover/walk/OffsetCandidates.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>

namespace zr::recover {

namespace {

// The archive's blocks kept at once: the walk reads at most 32 MiB of entries ahead of the writing, plus the last
// one taken in (up to 16 MiB of it kept for the copy), the block the search is in and one per decoding thread. When
// all are taken, readers read for themselves.
constexpr std::size_t kCachedBlocks = (32 + 16 + 16) * (1 << 20) / BlockCache::kBlockSize;

void SetFailure(RecoverySummary& summary, RecoverError error, const std::string& detail) {
    // Only the first failure is kept, so the message names what went wrong first: a disk-full
    // error followed by a later one still reports disk full.
    if (summary.failure != RecoverError::None)
        return;
    summary.failure = error;
    summary.failureMessage = RecoverErrorMessage(error);
    if (!detail.empty())
        summary.failureMessage += " (" + detail + ")";
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    // An empty name means nothing was named, so the summary's path stays empty too; otherwise
    // "out" and "a.zip" give "out/a.zip", as does "out/", and an empty folder gives "a.zip".
    if (name.empty())
        return {};
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The walk with the mode's handler; a failure inside it still lets the report be written.
template <typename Walk> void Guarded(RecoverySummary& summary, Walk walk) {
    // Only RecoverFailure and SourceReadError are caught here; a read error on the archive becomes
    // ArchiveRead.
    try {
        walk();
    } catch (const RecoverFailure& failure) {
        SetFailure(summary, failure.Error(), failure.what());
    } catch (const SourceReadError& error) {
        SetFailure(summary, RecoverError::ArchiveRead, error.what());
    }
}

// Each command has its own report name, so that a repair and an extract into one folder keep theirs apart.
std::string ReportStem(const std::string& stem, OutputForm mode) {
    // "photos" gives "photos_repair-report" or "photos_extract-report".
    return stem + (mode == OutputForm::RepairedArchive ? "_repair-report" : "_extract-report");
}

// n: the number to try first (" (n)" after the stem), set to the one taken, so the JSON report can follow the text.
std::string PublishReport(OutputFile& file, const DirectoryHandle& destination, const std::string& name, int& n) {
    // An empty name back means no free name was found; the throw ends Run's try, so no later
    // report is published.
    std::string published = file.PublishUnique(destination.Fd(), UniqueName(name), n);
    if (published.empty())
        throw RecoverFailure(RecoverError::NoFreeName, name);
    return published;
}

} // namespace

std::string RecoveryEngine::ArchiveStem(const std::string& archivePath) {
    // The parts of a split archive make one output, named after the set.
    std::string name = VolumeNames::SetName(archivePath.substr(archivePath.find_last_of('/') + 1));
    // A final ".zip" in any case is dropped, but only from a longer name, so ".zip" alone stays;
    // e.g. "Backup.ZIP" gives "Backup", and an empty name gives "archive".
    if (name.size() > 4) {
        std::string tail = name.substr(name.size() - 4);
        for (char& c : tail)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (tail == ".zip")
            name.resize(name.size() - 4);
    }
    return name.empty() ? "archive" : name;
}

std::string RecoveryEngine::RepairedName(const std::string& archivePath) {
    static constexpr std::array<std::string_view, 9> kKept = {".docx", ".xlsx", ".pptx", ".odt", ".ods",
                                                              ".odp",  ".epub", ".jar",  ".apk"};
    const std::string name = archivePath.substr(archivePath.find_last_of('/') + 1);
    const std::size_t dot = name.find_last_of('.');
    // dot > 0 leaves a name like ".jar" without an extension; a listed extension, matched in any
    // case, is kept as written, so "Report.DOCX" gives "Report_repaired.DOCX".
    if (dot != std::string::npos && dot > 0) {
        std::string extension = name.substr(dot);
        for (char& c : extension)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (std::find(kKept.begin(), kKept.end(), extension) != kKept.end())
            return name.substr(0, dot) + "_repaired" + name.substr(dot);
    }
    // Any other archive is named from its stem with "_repaired.zip".
    return ArchiveStem(archivePath) + "_repaired.zip";
}

int RecoveryEngine::DefaultThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency returns 0 when the count is not known; one thread is used then.
    return cores == 0 ? 1 : static_cast<int>(cores);
}

RecoverySummary RecoveryEngine::Run(const RecoveryRequest& request) {
    // A part of a split archive opens with the parts beside it.
    const ArchiveSource opened = OpenArchiveSource(request.archivePath);
    // A file that cannot be opened carries the system's error text; any other result short of
    // opened is reported as not a file.
    if (opened.result != FileOpenResult::Opened) {
        RecoverySummary summary;
        if (opened.result == FileOpenResult::CannotOpen)
            SetFailure(summary, RecoverError::ArchiveOpen, std::strerror(opened.errorNumber));
        else
            SetFailure(summary, RecoverError::ArchiveNotFile, "");
        return summary;
    }
    return Run(request, *opened.source, opened.lonePartLookedFor);
}

RecoverySummary RecoveryEngine::Run(const RecoveryRequest& request, ByteSource& source) {
    return Run(request, source, {});
}

RecoverySummary RecoveryEngine::Run(const RecoveryRequest& request, ByteSource& source,
                                    const std::string& lonePartLookedFor) {
    RecoverySummary summary;
    summary.lonePartLookedFor = lonePartLookedFor;
    // An empty archive fails before the destination is opened, so nothing is created there.
    if (source.Size() == 0) {
        SetFailure(summary, RecoverError::ArchiveEmpty, "");
        return summary;
    }
    const DirectoryHandle destination = DirectoryHandle::OpenPath(request.destinationFolder);
    if (!destination.Valid()) {
        SetFailure(summary, RecoverError::DestinationOpen, request.destinationFolder + ": " + std::strerror(errno));
        return summary;
    }
    const std::string stem = ArchiveStem(request.archivePath);
    const std::string& folder = request.destinationFolder;
    ProgressMeter meter(m_running, m_progress, source.Size());
    // The search, the decoding and the copy read the archive once, through the same blocks.
    BlockCache cache(source, kCachedBlocks);
    std::unique_ptr<CandidateSource> candidates;
    // Offsets given with the request are used as the candidate headers instead of searching the
    // archive for them.
    if (request.headerOffsets)
        candidates = std::make_unique<OffsetCandidates>(*request.headerOffsets);
    else
        candidates = std::make_unique<LocalHeaderSearch>(source, meter, &cache);
    // A RecoverFailure from creating, composing or publishing a report ends here as the summary's
    // failure rather than leaving Run.
    try {
        // The text report's body: written unnamed as the run goes, then copied into fullReport
        // with the diagnosis.
        OutputFile reportFile(destination.Fd(), "the report");
        ReportWriter textReport(reportFile);
        ReportSet report;
        report.Add(textReport);
        std::optional<OutputFile> jsonFile;
        std::optional<JsonReportWriter> jsonReport;
        if (request.jsonReport) {
            jsonFile.emplace(destination.Fd(), "the JSON report");
            report.Add(jsonReport.emplace(*jsonFile));
        }
        // Begin goes only to the text and JSON reports; the evidence recorder, added after, gets
        // none, and the HTML report, which needs the evidence's map, is begun by itself.
        report.Begin(request.archivePath, request.output);
        CentralDirectory central = CentralDirectory::Read(source);
        EvidenceRecorder evidence(source, central);
        report.Add(evidence);
        std::optional<OutputFile> htmlFile;
        std::optional<HtmlReportWriter> htmlReport;
        if (request.htmlReport) {
            htmlFile.emplace(destination.Fd(), "the HTML report");
            report.Add(htmlReport.emplace(*htmlFile, evidence.Map()));
            htmlReport->Begin(request.archivePath, request.output);
        }
        std::optional<PartTally> parts;
        // Only a source with a volume layout gets a part tally.
        if (const VolumeLayout* volumes = source.Volumes())
            report.Add(parts.emplace(*volumes));
        PasswordKeeper none;
        PasswordKeeper passwords(request.passwords != nullptr ? *request.passwords : none, request.archivePath);
        SearchAllowance searches(request.searches);
        EntryWalker walker(source, meter, report, central, m_threads, &passwords, &cache, &searches);
        if (request.output == OutputForm::RepairedArchive) {
            RepairDriver driver(source, meter, destination);
            Guarded(summary, [&] {
                walker.Walk(*candidates, driver, summary);
                // A repaired archive is finished only after a walk that neither failed nor was
                // stopped; otherwise outputPath stays empty and the report prints "none".
                if (summary.failure == RecoverError::None && !summary.stopped)
                    summary.outputPath = JoinPath(folder, driver.Finish(RepairedName(request.archivePath)));
            });
        } else {
            std::error_code error;
            // On error absolute gives an empty path, so the length is then 0.
            const std::size_t destinationLength = std::filesystem::absolute(folder, error).string().size();
            ExtractDriver driver(destination, stem, destinationLength);
            // The JSON report learns the folder before the walk, as it writes each entry's output
            // while the run goes.
            if (jsonReport)
                jsonReport->FilesIn(JoinPath(folder, driver.FolderName()));
            Guarded(summary, [&] { walker.Walk(*candidates, driver, summary); });
            // Finish runs outside Guarded, after a failed or stopped walk too, and its name
            // becomes the output path.
            summary.outputPath = JoinPath(folder, driver.Finish());
        }
        // A run that found no entries, without failing or being stopped, returns here: none of the
        // reports is published.
        if (summary.Entries() == 0 && summary.failure == RecoverError::None && !summary.stopped) {
            SetFailure(summary, RecoverError::NoEntries, "");
            return summary;
        }
        // Everything End prints is put into the summary first: missing entries, lost parts,
        // unreadable ranges, the evidence and the diagnosis decided from it.
        walker.Missing(summary);
        if (parts)
            parts->Finish(central, summary);
        summary.unreadable = candidates->Unreadable();
        evidence.Finish(summary);
        summary.diagnosis = Diagnosis::Decide(evidence.Evidence());
        report.End(summary, walker.OtherSignatures());
        // A new file for the report as read: the body's heading, the diagnosis, then the body's
        // entries and totals.
        OutputFile fullReport(destination.Fd(), "the report");
        ReportFront::Compose(
            reportFile, textReport.HeadingSize(),
            ReportFront::Lines(summary.diagnosis, summary.failure == RecoverError::None && !summary.stopped),
            fullReport);
        // n is shared, so when the text report takes " (2)" the JSON and HTML reports try 2 first
        // and the three can carry one number.
        int n = 1;
        const std::string reportStem = ReportStem(stem, request.output);
        summary.reportPath = JoinPath(folder, PublishReport(fullReport, destination, reportStem + ".txt", n));
        if (jsonFile)
            summary.jsonReportPath = JoinPath(folder, PublishReport(*jsonFile, destination, reportStem + ".json", n));
        if (htmlFile)
            summary.htmlReportPath = JoinPath(folder, PublishReport(*htmlFile, destination, reportStem + ".html", n));
    } catch (const RecoverFailure& failure) {
        SetFailure(summary, failure.Error(), failure.what());
    }
    // The meter is set to the archive's full size only after a run that neither failed nor was
    // stopped.
    if (summary.failure == RecoverError::None && !summary.stopped)
        meter.At(source.Size());
    return summary;
}

} // namespace zr::recover
