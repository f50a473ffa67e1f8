// zip-repair-cli scan: lists the entries either scan finds in an archive, as a table or as one JSON object.
#include "Commands.h"
#include "JsonWriter.h"

#include "AdvancedScan.h"
#include "ScanEntryInfo.h"
#include "Zip.h"

#include <atomic>
#include <cstdio>
#include <cstring>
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
    "Exit status: 0 when entries were found, 1 when the scan found none or failed, 2 for a usage error.\n";

// Texts of the listing, shared with the window program's wording.
const char* const kHeadingName = "FILENAME";
const char* const kHeadingCompressed = "COMPRESSED_SIZE";
const char* const kHeadingUncompressed = "UNCOMPRESSED_SIZE";
const char* const kHeadingDate = "DATE TIME";
const char* const kTotalFound = "Total number of files found: ";
const char* const kAborted = "Recovery process aborted.";

struct Options {
    bool advanced = false;
    bool progress = false;
    bool json = false;
    std::string archive;
};

struct StandardEntry {
    std::int64_t headerOffset;
    std::u16string name;
    std::int64_t compressed;
    std::int64_t uncompressed;
};

// Keeps every entry and progress value the Standard scan sends; shows the progress on a terminal.
class StandardListing : public ScanTarget {
public:
    explicit StandardListing(bool showProgress) : m_showProgress(showProgress && isatty(STDERR_FILENO)) {}

    std::intptr_t Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t) override {
        if (message == WM_SCAN_ENTRY) {
            const auto* info = reinterpret_cast<const ScanEntryInfo*>(wParam);
            entries.push_back({info->nHeaderOffset, info->strFileName, info->nCompressedSize, info->nUncompressedSize});
        } else if (message == WM_SCAN_PROGRESS) {
            const auto value = static_cast<std::int64_t>(wParam);
            progress.push_back(value);
            if (m_showProgress)
                std::fprintf(stderr, "\rScanning... %5.1f%%", static_cast<double>(value) / 10.0);
        }
        return 1;
    }

    std::vector<StandardEntry> entries;
    std::vector<std::int64_t> progress;

private:
    bool m_showProgress;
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

// A name for a terminal: each unit as its character, control characters as '?'.
std::string Printable(const char16_t* units, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count && units[i] != 0; ++i) {
        const char16_t c = units[i];
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
            out += '?';
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::u16string Units(const char16_t* text) {
    std::u16string out;
    for (; *text; ++text)
        out += *text;
    return out;
}

void WriteStandardJson(const Options& options, bool result, const StandardListing& listing) {
    JsonWriter json;
    json.BeginObject();
    json.Key("archive");
    json.Value(std::string_view(options.archive));
    json.Key("mode");
    json.Value(std::string_view("standard"));
    json.Key("result");
    json.Value(result);
    json.Key("entries");
    json.BeginArray();
    for (const StandardEntry& e : listing.entries) {
        json.BeginObject();
        json.Key("header_offset");
        json.Value(e.headerOffset);
        json.Key("name");
        json.Value(std::u16string_view(e.name));
        json.Key("compressed_size");
        json.Value(e.compressed);
        json.Key("uncompressed_size");
        json.Value(e.uncompressed);
        json.EndObject();
    }
    json.EndArray();
    if (options.progress) {
        json.Key("progress");
        json.BeginArray();
        for (const std::int64_t value : listing.progress)
            json.Value(value);
        json.EndArray();
    }
    json.EndObject();
    std::fwrite(json.Text().data(), 1, json.Text().size(), stdout);
    std::fputc('\n', stdout);
}

void WriteAdvancedJson(const Options& options, bool result, const std::vector<RecoveredEntry>& entries) {
    JsonWriter json;
    json.BeginObject();
    json.Key("archive");
    json.Value(std::string_view(options.archive));
    json.Key("mode");
    json.Value(std::string_view("advanced"));
    json.Key("result");
    json.Value(result);
    json.Key("entries");
    json.BeginArray();
    for (const RecoveredEntry& e : entries) {
        json.BeginObject();
        json.Key("header_offset");
        json.Value(static_cast<std::int64_t>(e.nHeaderOffset));
        json.Key("name");
        json.Value(std::u16string_view(Units(e.szFileName)));
        json.Key("compressed_size");
        json.Value(e.nCompressedSize);
        json.Key("uncompressed_size");
        json.Value(e.nUncompressedSize);
        json.Key("date_time");
        json.Value(std::u16string_view(Units(e.szDateTime)));
        json.Key("data_offset");
        json.Value(static_cast<std::int64_t>(e.nDataOffset));
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    std::fwrite(json.Text().data(), 1, json.Text().size(), stdout);
    std::fputc('\n', stdout);
}

void WriteEnd(bool result, std::size_t count) {
    if (result)
        std::printf("%s%zu\n", kTotalFound, count);
    else
        std::printf("%s\n", kAborted);
}

void WriteStandardText(bool result, const StandardListing& listing) {
    std::printf("%17s %17s  %s\n", kHeadingCompressed, kHeadingUncompressed, kHeadingName);
    for (const StandardEntry& e : listing.entries)
        std::printf("%17lld %17lld  %s\n", static_cast<long long>(e.compressed), static_cast<long long>(e.uncompressed),
                    Printable(e.name.c_str(), e.name.size()).c_str());
    WriteEnd(result, listing.entries.size());
}

void WriteAdvancedText(bool result, const std::vector<RecoveredEntry>& entries) {
    std::printf("%17s %17s  %-42s %s\n", kHeadingCompressed, kHeadingUncompressed, kHeadingDate, kHeadingName);
    for (const RecoveredEntry& e : entries)
        std::printf("%17u %17u  %-42s %s\n", e.nCompressedSize, e.nUncompressedSize,
                    Printable(e.szDateTime, 60).c_str(), Printable(e.szFileName, 1024).c_str());
    WriteEnd(result, entries.size());
}

void WarnIfUnreadable(const std::string& path) {
    if (access(path.c_str(), R_OK) != 0)
        std::fprintf(stderr, "zip-repair-cli scan: cannot open %s: %s\n", path.c_str(), std::strerror(errno));
}

int RunStandard(const Options& options) {
    std::atomic<int> running{1};
    StandardListing listing(options.progress && !options.json);
    Zip zip(running);
    zip.m_hWndTarget = &listing;
    const bool result = zip.ScanArchive(options.archive);
    if (options.progress && !options.json && isatty(STDERR_FILENO))
        std::fputc('\n', stderr);
    if (!result)
        WarnIfUnreadable(options.archive);
    if (options.json)
        WriteStandardJson(options, result, listing);
    else
        WriteStandardText(result, listing);
    return result ? kExitFound : kExitNotFound;
}

int RunAdvanced(const Options& options) {
    std::vector<RecoveredEntry> entries;
    const bool result = ScanArchiveAdvanced(options.archive, entries);
    if (!result)
        WarnIfUnreadable(options.archive);
    if (options.json)
        WriteAdvancedJson(options, result, entries);
    else
        WriteAdvancedText(result, entries);
    return result ? kExitFound : kExitNotFound;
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
