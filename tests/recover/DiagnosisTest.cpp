// The diagnosis over archives made by real tools and damaged in known ways: each damage gets its own kind and no
// other, an undamaged archive none; the text report puts it first, the JSON report under summary.diagnosis; the
// HTML report is one page that needs nothing from outside and holds its map.
#include "TestFiles.h"
#include "recover/SearchLimits.h"
#include "recover/run/RecoveryEngine.h"

#include <gtest/gtest.h>

#include <atomic>

namespace zr::recover::test {
namespace {

const char* const kProducers[] = {
    "zip",     "zipstdin", "zipfz",   "pystored", "pydeflated", "pydeflatestream", "pystoredstream",
    "pybzip2", "pylzma",   "pyzip64", "jar",      "7z",         "7zdeflate64",     "bsdtar"};

struct DamageCase {
    const char* damage;
    std::vector<std::string> kinds;
};

// Zeros at no block boundary and a lost descriptor leave damage with no pattern of a known cause.
const DamageCase kDamages[] = {
    {"intact", {}},
    {"trunc50", {"truncated"}},
    {"trunc90", {"truncated"}},
    {"cutentry", {"truncated"}},
    {"eocdremoved", {"truncated"}},
    {"crlf", {"text-mode-transfer"}},
    {"zero4k", {"zeroed-blocks"}},
    {"junk3", {"data-before-archive"}},
    {"junk1000", {"data-before-archive"}},
    {"concat", {"concatenated-archives"}},
    {"bitflip", {"bit-flips"}},
    {"cdzeroed", {"central-directory-damaged"}},
    {"removed", {"bytes-removed-or-inserted"}},
    {"zeros1k", {"damaged-data"}},
    {"desc4k", {"damaged-data"}},
};

std::string CorpusArchive(const std::string& name) {
    const std::string corpus = ZR_CORPUS_DIR;
    if (!Exists(corpus + "/manifest.tsv")) {
        const CommandResult made =
            RunCommand(kPython + " " + ShellQuote(std::string(ZR_RECOVER_TEST_DIR) + "/make_damaged_archives.py") +
                       " " + ShellQuote(corpus));
        EXPECT_EQ(made.status, 0) << made.output;
    }
    return corpus + "/" + name + ".zip";
}

std::vector<std::string> Kinds(const RecoverySummary& summary) {
    std::vector<std::string> kinds;
    for (const DamageFinding& finding : summary.diagnosis)
        kinds.push_back(finding.kind);
    return kinds;
}

class DiagnosisTest : public testing::TestWithParam<std::tuple<const char*, DamageCase>> {};

TEST_P(DiagnosisTest, NamesTheDamageDoneAndNoOther) {
    const auto& [producer, damage] = GetParam();
    TempDir out;
    RecoveryRequest request =
        Request(CorpusArchive(std::string(producer) + "-" + damage.damage), OutputForm::RepairedArchive, out.Path());
    // A flipped bit deep in a stream takes a run's own number of trials to find, and only a found one is told apart.
    if (std::string(damage.damage) == "bitflip")
        request.searches = SearchLimits::TrialsOnly();
    std::atomic<int> running{1};
    const RecoverySummary summary = RecoveryEngine(running, nullptr).Run(request);
    ASSERT_EQ(summary.failure, RecoverError::None) << summary.failureMessage;
    const std::string report = ReadFile(summary.reportPath);
    EXPECT_EQ(Kinds(summary), damage.kinds) << report;
    // The diagnosis comes right after the report's heading, before the entries.
    const std::size_t diagnosis = report.find("\nDiagnosis:");
    EXPECT_NE(diagnosis, std::string::npos);
    EXPECT_LT(diagnosis, report.find("\nEntries ("));
    for (const DamageFinding& finding : summary.diagnosis) {
        EXPECT_NE(report.find("[" + finding.kind + "]"), std::string::npos) << finding.kind;
        EXPECT_FALSE(finding.headline.empty());
        EXPECT_FALSE(finding.evidence.empty()) << finding.kind;
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, DiagnosisTest,
                         testing::Combine(testing::ValuesIn(kProducers), testing::ValuesIn(kDamages)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).damage;
                         });

// For scripts: summary.diagnosis lists each kind with its text and evidence, and is an empty list when nothing
// was wrong.
TEST(DiagnosisReportTest, JsonSummaryHoldsTheDiagnosis) {
    TempDir out;
    const std::string script = "import json,sys\n"
                               "for path in sys.argv[1:]:\n"
                               "    d = json.load(open(path))['summary']['diagnosis']\n"
                               "    print([(f['kind'], sorted(f['evidence']), bool(f['text'])) for f in d])\n";
    const std::string clean = CorpusArchive("zip-intact");
    const std::string cut = CorpusArchive("zip-trunc90");
    const CommandResult run = RunCommand(std::string(ZR_CLI_PATH) + " repair -q --report-format json -o " +
                                         ShellQuote(out.Path()) + " " + ShellQuote(clean) + " " + ShellQuote(cut));
    ASSERT_EQ(run.status, 1) << run.output;
    const CommandResult read = RunCommand(kPython + " -c " + ShellQuote(script) + " " +
                                          ShellQuote(out.Path() + "/zip-intact_repair-report.json") + " " +
                                          ShellQuote(out.Path() + "/zip-trunc90_repair-report.json"));
    EXPECT_EQ(read.output, "[]\n[('truncated', ['archive_size', 'cut_entry', 'cut_entry_at'], True)]\n");
}

// The HTML report parses, draws its map in inline SVG, and names nothing it would fetch; the summary line names
// the diagnosis and the file.
TEST(DiagnosisReportTest, HtmlReportStandsAlone) {
    TempDir out;
    const std::string archive = CorpusArchive("zip-zero4k");
    const CommandResult run = RunCommand(std::string(ZR_CLI_PATH) + " extract --report-format html -o " +
                                         ShellQuote(out.Path()) + " " + ShellQuote(archive));
    ASSERT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("; diagnosis: zeroed-blocks;"), std::string::npos) << run.output;
    const std::string html = out.Path() + "/zip-zero4k_extract-report.html";
    EXPECT_NE(run.output.find("; HTML report: " + html), std::string::npos) << run.output;
    const CommandResult check =
        RunCommand(kPython + " " + ShellQuote(std::string(ZR_RECOVER_TEST_DIR) + "/check_html_report.py") + " " +
                   ShellQuote(html) + " zeroed-blocks");
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.output, "");
}

} // namespace
} // namespace zr::recover::test
