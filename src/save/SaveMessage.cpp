// The one message at the end of a save.
#include "save/SaveMessage.h"

#include "recover/ArchiveOutcome.h"
#include "save/LocalPath.h"
#include "save/SplitPartLines.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace zr {

namespace {

using recover::ArchiveOutcome;
using recover::BatchOutcome;
using recover::kArchiveOutcomes;
using recover::OutputForm;
using recover::RecoverError;
using recover::RecoverySummary;

// Any failure code other than None counts, whether or not the run was also stopped.
bool Failed(const SaveResult& result) {
    return result.summary.failure != RecoverError::None;
}

// Only the output and the text report count as written; the HTML map alone does not.
bool WroteSomething(const SaveResult& result) {
    return !result.summary.outputPath.empty() || !result.summary.reportPath.empty();
}

// Builds the text paragraph by paragraph; empty paragraphs leave no blank lines.
class Paragraphs {
public:
    // Keeps a reference to the texts, so the table must outlive this object, as Compose's
    // parameter does.
    explicit Paragraphs(const QHash<QString, QString>& texts) : m_texts(texts) {}

    // QHash::value gives an empty string for a name that is not in the table.
    QString Text(const char* name) const { return m_texts.value(QString::fromLatin1(name)); }
    void Add(const QString& line) { m_current << line; }
    void Add(const char* name) { Add(Text(name)); }
    // arg fills the lowest-numbered %n marker in the named text.
    void Add(const char* name, const QString& value) { Add(Text(name).arg(value)); }
    // Lines of a paragraph are joined by single newlines; a paragraph with no lines adds nothing.
    void End() {
        if (!m_current.isEmpty())
            m_done << m_current.join(u'\n');
        m_current.clear();
    }
    // Ends the open paragraph first so its lines are not lost, then separates paragraphs with a
    // blank line.
    QString Joined() {
        End();
        return m_done.join(QStringLiteral("\n\n"));
    }

    // A repaired archive leaves its damaged entries out, and the words say so, as the report does.
    void Counts(OutputForm mode, const RecoverySummary& counts) {
        const bool repaired = mode == OutputForm::RepairedArchive;
        // Verified, damaged and left-out lines are always listed, even at 0; the other counts
        // appear only when above 0.
        Add("verified", QString::number(counts.verified));
        // Counted apart: never to be taken for verified data, whether copied, left out or saved marked.
        if (counts.notVerified > 0)
            Add("notVerified", QString::number(counts.notVerified));
        Add(repaired ? "damagedLeftOut" : "damaged", QString::number(counts.damaged));
        Add(repaired ? "otherLeftOut" : "leftOut", QString::number(counts.leftOut));
        if (counts.wrongPassword > 0)
            Add("wrongPassword", QString::number(counts.wrongPassword));
        if (counts.encryptedLocked > 0)
            Add("encryptedClosed", QString::number(counts.encryptedLocked));
        if (counts.encryptedUnchecked > 0)
            Add("encryptedUnchecked", QString::number(counts.encryptedUnchecked));
        // Both kinds of cut-short search share one line: 2 not searched and 1 cut short give
        // "searchesCut" with 3.
        if (counts.notSearched + counts.searchCutShort > 0)
            Add("searchesCut", QString::number(counts.notSearched + counts.searchCutShort));
    }

    // What the archive's end says is missing: a run that lost entries is not a clean one.
    void Missing(int endsNotFound, int missing, bool several) {
        // For several archives the text takes the number of archives whose end was not found; for
        // one archive it takes no number.
        if (endsNotFound > 0)
            Add(several ? Text("endMissingArchives").arg(endsNotFound) : Text("endMissing"));
        if (missing > 0)
            Add("missing", QString::number(missing));
        // Closes the paragraph Counts opened, so the counts and the missing lines form a single
        // paragraph.
        End();
    }

private:
    const QHash<QString, QString>& m_texts;
    QStringList m_current;
    QStringList m_done;
};

// Paragraphs in order: diagnosis, failure, counts with what is missing, split-part lines, then
// output, report and map.
void OneArchive(Paragraphs& text, OutputForm mode, const SaveResult& result) {
    const RecoverySummary& summary = result.summary;
    // What happened to the zip file comes first, one line per cause.
    if (!summary.diagnosis.empty()) {
        text.Add("diagnosis");
        for (const recover::DamageFinding& finding : summary.diagnosis)
            text.Add("diagnosisLine", QString::fromStdString(finding.headline));
        text.End();
    }
    if (Failed(result)) {
        text.Add(QString::fromStdString(summary.failureMessage));
        text.Add("notTouched");
        text.End();
    }
    if (summary.Entries() > 0) {
        text.Counts(mode, summary);
        // The end and the missing names are judged only for a run that neither failed nor stopped;
        // otherwise Missing gets zeros and only closes the paragraph.
        const bool ran = !Failed(result) && !summary.stopped;
        text.Missing(ran && !summary.endFound ? 1 : 0, ran ? static_cast<int>(summary.missingNames.size()) : 0, false);
    }
    for (const QString& line : SplitPartLines(summary))
        text.Add(line);
    text.End();
    const bool standard = mode == OutputForm::RepairedArchive;
    // A stopped Advanced run adds that its recovered files were kept; with no output, a failure
    // has already said the zip file was not touched, so only a run that did not fail gets the
    // nothing-kept line.
    if (!summary.outputPath.empty()) {
        text.Add(standard ? "repairedFile" : "recoveredFolder", FromLocalPath(summary.outputPath));
        if (summary.stopped && !standard)
            text.Add("keptRecovered");
    } else if (!Failed(result)) {
        text.Add(standard ? "nothingKeptRepaired" : "nothingSavedRecovered");
    }
    if (!summary.reportPath.empty())
        text.Add("report", FromLocalPath(summary.reportPath));
    if (!summary.htmlReportPath.empty())
        text.Add("map", FromLocalPath(summary.htmlReportPath));
    text.End();
}

// The outcome words as a line of the message: "Saved whole: 3".
QString OutcomeLine(ArchiveOutcome outcome, int count) {
    // Only the first character is raised to upper case.
    QString words = QString::fromLatin1(OutcomeWords(outcome));
    words[0] = words[0].toUpper();
    return words + QStringLiteral(": ") + QString::number(count);
}

// A failure's message stays within two lines of the box; the summary keeps it whole.
QString Shortened(const QString& line) {
    // A 200-character line keeps its first 79 characters, an ellipsis and its last 80: 160 in all.
    constexpr qsizetype kLongest = 160;
    if (line.size() <= kLongest)
        return line;
    return line.left(kLongest / 2 - 1) + QStringLiteral("…") + line.right(kLongest / 2);
}

// The first few lines of a list, and how many more the summary holds: the box never outgrows the screen.
void FirstFew(Paragraphs& text, const QStringList& lines) {
    // At most kListedArchives lines are shown; a list three longer than that ends with "andMore"
    // and 3.
    for (qsizetype i = 0; i < lines.size() && i < SaveMessage::kListedArchives; ++i)
        text.Add(Shortened(lines[i]));
    if (lines.size() > SaveMessage::kListedArchives)
        text.Add("andMore", QString::number(lines.size() - SaveMessage::kListedArchives));
}

// Every result's counts go into totals; archives without a result are counted as not reached after
// the loop.
void SeveralArchives(Paragraphs& text, OutputForm mode, int archives, const std::vector<SaveResult>& results) {
    RecoverySummary totals;
    BatchOutcome outcomes;
    int endsNotFound = 0;
    int missing = 0;
    QStringList failures;
    QStringList wrongPassword;
    for (const SaveResult& result : results) {
        const RecoverySummary& summary = result.summary;
        outcomes.Add(summary);
        totals.verified += summary.verified;
        totals.notVerified += summary.notVerified;
        totals.damaged += summary.damaged;
        totals.leftOut += summary.leftOut;
        totals.wrongPassword += summary.wrongPassword;
        totals.encryptedLocked += summary.encryptedLocked;
        totals.encryptedUnchecked += summary.encryptedUnchecked;
        totals.notSearched += summary.notSearched;
        totals.searchCutShort += summary.searchCutShort;
        const QString name = QFileInfo(result.archivePath).fileName();
        // The same rule as for one archive: only runs that neither failed nor stopped and had
        // entries add to the end and missing counts.
        if (!Failed(result) && !summary.stopped && summary.Entries() > 0) {
            endsNotFound += summary.endFound ? 0 : 1;
            missing += static_cast<int>(summary.missingNames.size());
        }
        if (Failed(result))
            failures << text.Text("archiveFailure").arg(name, QString::fromStdString(summary.failureMessage));
        if (summary.wrongPassword > 0)
            wrongPassword << name;
    }
    // With 5 archives and 3 results, 2 more not-reached outcomes are added.
    for (int i = static_cast<int>(results.size()); i < archives; ++i)
        outcomes.Add(ArchiveOutcome::NotReached);
    text.Add("archives", QString::number(archives));
    // Outcomes are listed in the order of their numeric values, only those that occurred.
    for (std::size_t i = 0; i < kArchiveOutcomes; ++i) {
        const auto outcome = static_cast<ArchiveOutcome>(i);
        if (outcomes.Count(outcome) > 0)
            text.Add(OutcomeLine(outcome, outcomes.Count(outcome)));
    }
    text.End();
    // The totals and what is missing form one paragraph, with the several-archives wording.
    text.Counts(mode, totals);
    text.Missing(endsNotFound, missing, true);
    if (!wrongPassword.isEmpty()) {
        text.Add("wrongPasswordArchives");
        FirstFew(text, wrongPassword);
        text.End();
    }
    if (!failures.isEmpty()) {
        text.Add("archivesFailed");
        // Each failure line already holds the zip file's name and message; FirstFew shortens and
        // caps them.
        FirstFew(text, failures);
        text.Add("notTouchedArchives");
        text.End();
    }
}

// The one folder that holds what was written, or empty when nothing was written or it went to several folders.
QString FolderToOpen(OutputForm mode, const std::vector<SaveResult>& results) {
    // Archives that wrote nothing are skipped; a second, different folder ends the search empty,
    // so A and B in /x with C in /y give no folder.
    QString folder;
    for (const SaveResult& result : results) {
        if (!WroteSomething(result))
            continue;
        if (!folder.isEmpty() && folder != result.destinationFolder)
            return {};
        folder = result.destinationFolder;
    }
    // One archive's recovered files: their own folder is what the user wants to see.
    if (results.size() == 1 && mode == OutputForm::RecoveredFiles && !results[0].summary.outputPath.empty())
        return FromLocalPath(results[0].summary.outputPath);
    return folder;
}

} // namespace

SaveMessage SaveMessage::Compose(const QHash<QString, QString>& texts, OutputForm mode, int archives,
                                 const std::vector<SaveResult>& results, const QString& summaryReport,
                                 const QString& summaryFolder) {
    Paragraphs text(texts);
    // The headline's order of precedence: stopped beats failed beats completed, and a run with no
    // results is never "failed".
    const bool stopped =
        static_cast<int>(results.size()) < archives ||
        std::any_of(results.begin(), results.end(), [](const SaveResult& r) { return r.summary.stopped; });
    const bool allFailed = !results.empty() && std::all_of(results.begin(), results.end(), Failed);
    text.Add(stopped ? "stopped" : allFailed ? "failed" : "completed");
    text.End();
    // A single archive that was never reached has no result, so it goes to SeveralArchives, which
    // reports it as not reached.
    if (archives == 1 && results.size() == 1)
        OneArchive(text, mode, results[0]);
    else
        SeveralArchives(text, mode, archives, results);
    SaveMessage message;
    message.folderToOpen = FolderToOpen(mode, results);
    // The map is offered only for a single archive with a folder to open; an empty HTML path
    // leaves mapToOpen empty.
    if (archives == 1 && results.size() == 1 && !message.folderToOpen.isEmpty())
        message.mapToOpen = FromLocalPath(results[0].summary.htmlReportPath);
    // One shared folder is named; output spread over several folders gets the beside-each-zip-file
    // wording instead.
    if (archives > 1 && std::any_of(results.begin(), results.end(), WroteSomething)) {
        const bool oneFolder = !message.folderToOpen.isEmpty();
        text.Add(oneFolder ? text.Text("outputFolder").arg(message.folderToOpen) : text.Text("outputBeside"));
        text.End();
    }
    if (!summaryReport.isEmpty()) {
        text.Add("summaryReport", summaryReport);
        text.End();
    } else if (archives > 1 && !summaryFolder.isEmpty()) {
        text.Add("summaryNotWritten", summaryFolder);
        text.End();
    }
    // After several archives the details are in the summary, so that is what the message offers to open.
    if (!summaryReport.isEmpty() && archives > 1) {
        message.summaryToOpen = summaryReport;
        text.Add("openSummary");
    } else if (!message.folderToOpen.isEmpty()) {
        text.Add(message.mapToOpen.isEmpty() ? "openFolder" : "openFolderAndMap");
    }
    // Joined closes the last paragraph, the one holding the open offer.
    message.text = text.Joined();
    return message;
}

} // namespace zr
