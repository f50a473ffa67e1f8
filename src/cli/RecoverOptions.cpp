// Reading the options of repair and extract, and writing their help.
#include "cli/RecoverOptions.h"

namespace zr::cli {

namespace {

// The upper bound for --jobs, also quoted in its error message. ParseJobs lets up to three digits
// through (999 at most), so this bound is what turns away 257 to 999.
constexpr int kMaxJobs = 256;

// The options repair and extract share; only what --output makes differs.
OptionGrammar Grammar(const RecoverCommandLine& command) {
    // Built once per RecoverOptions; only --output's help comes from the command. Entries with no
    // .value, like --quiet, are flags. Parse compares --report-format only against json and html,
    // so text, like leaving the option out, sets neither report flag.
    return OptionGrammar({
        {.shortName = 'o', .longName = "output", .value = "DIR", .needs = "a folder", .help = command.outputHelp},
        {.shortName = 'j',
         .longName = "jobs",
         .value = "N",
         .needs = "a number",
         .help = "recover N archives at a time (default: one per core); the summaries still come in\n"
                 "the order the archives are given"},
        {.longName = "password-file",
         .value = "FILE",
         .needs = "a file",
         .help = "open encrypted entries with the password on FILE's first line; without it, the\n"
                 "password is asked on the terminal (not shown) at the first encrypted entry"},
        {.longName = "report-format",
         .value = "FORMAT",
         .noun = "report format",
         .choices = {{"text"}, {"json"}, {"html"}},
         .help = "text (the default); json: also the report as JSON, one object per entry, with the\n"
                 "diagnosis in summary.diagnosis; html: also the report as a page, the diagnosis, a\n"
                 "map of the archive and a table of the entries, to open in a browser"},
        {.longName = "search-time",
         .value = "SECONDS",
         .needs = "a number of seconds",
         .help = "processor time that all searches for corrections of one archive may spend together: a\n"
                 "whole number of seconds, 0 for no searches, or unlimited (default: 60 s plus ten times\n"
                 "the time decoding the archive took)"},
        {.shortName = 'q', .longName = "quiet", .help = "print no progress and no summary, only errors"},
    });
}

// What every entry of either command goes through when it fails its check.
constexpr const char* kCorrections =
    "A stored or deflated entry that fails its CRC-32 is searched for one flipped bit and for the CR bytes a\n"
    "text-mode transfer added or removed (LF turned into CR LF, or back); a Deflate64 entry, and a bzip2 or LZMA\n"
    "entry of up to 4 KiB, for one flipped bit. A correction counts only when the data then matches its stated\n"
    "CRC-32 and size, and the report names it. Each entry's search stops after 2 s of processor time or\n"
    "1,000,000 trials, and all searches of one archive stop at --search-time; the summary and the report say\n"
    "how many damaged entries that left unsearched or cut short.\n"
    "With the password, encrypted entries are searched too: for the CRs a text-mode transfer added (LF to CR\n"
    "LF), and for one flipped bit in AES data (an AES entry that states no CRC-32 is checked by its\n"
    "authentication code alone, which reaches less far into large entries), in traditionally encrypted stored\n"
    "and deflated data, and, once the password has opened another entry, in the encryption header.\n"
    "A stated CRC-32 one bit away from the data's is named in the report; the entry counts as whole only when\n"
    "another copy of the CRC-32 in the archive matches the data.\n";

// Appended last by Usage, after the options, for both repair and extract.
constexpr const char* kExitStatus =
    "Exit status: 0 every entry verified and none missing; 1 some entries not verified, damaged, left out or\n"
    "missing, or the archive's end not found; 2 usage error; 3 an archive could not be processed (not a regular\n"
    "file, unreadable) or the run was interrupted.\n";

// A whole number from 1 to kMaxJobs; 0 for anything else.
int ParseJobs(const std::string& text) {
    // Empty text, a sign, spaces and more than three digits are turned away before stoi runs, so
    // stoi never throws here. "064" gives 64, but "0256" is four characters and gives 0.
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    const int jobs = std::stoi(text);
    // "0" passes the digit check and comes back as 0, which Parse reports as an error like any
    // other rejected text. For example, 256 is kept and 300 gives 0.
    return jobs <= kMaxJobs ? jobs : 0;
}

// A whole number of seconds (up to about a year), or "unlimited"; none for anything else.
std::optional<recover::SearchLimits> ParseSearchTime(const std::string& text) {
    // Only the exact word "unlimited" matches; the other fields of SearchLimits keep their
    // defaults.
    if (text == "unlimited") {
        recover::SearchLimits limits;
        limits.run = recover::SearchLimits::Run::Unlimited;
        return limits;
    }
    // Eight digits at most keeps the value below 100,000,000, well inside int, so stoi cannot
    // overflow. Unlike --jobs, "0" is accepted here.
    if (text.empty() || text.size() > 8 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return recover::SearchLimits::Seconds(std::chrono::seconds(std::stoi(text)));
}

} // namespace

// m_command is a reference, so the RecoverCommandLine passed in must outlive this object, because
// Usage reads it. The grammar is built from it once, here.
RecoverOptions::RecoverOptions(const RecoverCommandLine& command) : m_command(command), m_grammar(Grammar(command)) {}

// Returns the text of the first problem found, or none on success. A grammar error returns before
// any field is set, but the later checks return after the fields above them are already filled.
std::optional<std::string> RecoverOptions::Parse(const std::vector<std::string>& args) {
    ParsedArguments parsed;
    if (auto error = m_grammar.Parse(args, parsed))
        return error;
    archives = std::move(parsed.operands);
    help = parsed.Has("help");
    quiet = parsed.Has("quiet");
    // Both stay false for text or when the option is absent. At most one can be true, since the
    // option has one value.
    jsonReport = parsed.Has("report-format") && parsed.Value("report-format") == "json";
    htmlReport = parsed.Has("report-format") && parsed.Value("report-format") == "html";
    // When an option is absent its field keeps its value from before the call, which is the
    // default on a fresh object.
    if (parsed.Has("output"))
        output = parsed.Value("output");
    if (parsed.Has("password-file"))
        passwordFile = parsed.Value("password-file");
    if (parsed.Has("jobs")) {
        const std::string& value = parsed.Value("jobs");
        jobs = ParseJobs(value);
        // A 0 here covers both bad text and a value out of range, for example "--jobs 0" or
        // "--jobs 1000".
        if (jobs == 0)
            return "--jobs needs a number from 1 to " + std::to_string(kMaxJobs) + ", not '" + value + "'";
    }
    if (parsed.Has("search-time")) {
        const std::string& value = parsed.Value("search-time");
        const std::optional<recover::SearchLimits> limits = ParseSearchTime(value);
        if (!limits)
            return "--search-time needs a whole number of seconds or 'unlimited', not '" + value + "'";
        // Without --search-time, searches keeps SearchLimits' default allowance.
        searches = *limits;
    }
    // --help alone needs no archive; help is already set, so the caller can still print the usage.
    if (!help && archives.empty())
        return "no archive given";
    // An explicit "--output ''" is present but empty. These checks come after the numeric ones, so
    // a bad --jobs is reported first.
    if (output && output->empty())
        return "the output folder is empty";
    if (passwordFile && passwordFile->empty())
        return "the password file is empty";
    return std::nullopt;
}

std::string RecoverOptions::Usage() const {
    // Pieces are joined with no separator, so description and closing must each end with a
    // newline. kCorrections and kExitStatus already do.
    return "Usage: zip-repair-cli " + std::string(m_command.command) + " " + m_grammar.Synopsis() + " ARCHIVE...\n\n" +
           m_command.description + kCorrections + m_command.closing + "\nOptions:\n" + m_grammar.Help() + "\n" +
           kExitStatus;
}

} // namespace zr::cli
