// The one message at the end of a save.
#include "save/SaveMessage.h"

#include "save/LocalPath.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace zr {

namespace {

using recover::OutputForm;
using recover::RecoverError;
using recover::RecoverySummary;

bool Failed(const SaveResult& result) {
    return result.summary.failure != RecoverError::None;
}

bool WroteSomething(const SaveResult& result) {
    return !result.summary.outputPath.empty() || !result.summary.reportPath.empty();
}

// Builds the text paragraph by paragraph; empty paragraphs leave no blank lines.
class Paragraphs {
public:
    explicit Paragraphs(const QHash<QString, QString>& texts) : m_texts(texts) {}

    QString Text(const char* name) const { return m_texts.value(QString::fromLatin1(name)); }
    void Add(const QString& line) { m_current << line; }
    void Add(const char* name) { Add(Text(name)); }
    void Add(const char* name, const QString& value) { Add(Text(name).arg(value)); }
    void End() {
        if (!m_current.isEmpty())
            m_done << m_current.join(u'\n');
        m_current.clear();
    }
    QString Joined() {
        End();
        return m_done.join(QStringLiteral("\n\n"));
    }

    // A repaired archive leaves its damaged entries out, and the words say so, as the report does.
    void Counts(OutputForm mode, const RecoverySummary& counts) {
        const bool repaired = mode == OutputForm::RepairedArchive;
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
        if (counts.notSearched + counts.searchCutShort > 0)
            Add("searchesCut", QString::number(counts.notSearched + counts.searchCutShort));
    }

    // What the archive's end says is missing: a run that lost entries is not a clean one.
    void Missing(int endsNotFound, int missing, bool several) {
        if (endsNotFound > 0)
            Add(several ? Text("endMissingArchives").arg(endsNotFound) : Text("endMissing"));
        if (missing > 0)
            Add("missing", QString::number(missing));
        End();
    }

private:
    const QHash<QString, QString>& m_texts;
    QStringList m_current;
    QStringList m_done;
};

void OneArchive(Paragraphs& text, OutputForm mode, const SaveResult& result) {
    const RecoverySummary& summary = result.summary;
    if (Failed(result)) {
        text.Add(QString::fromStdString(summary.failureMessage));
        text.Add("notTouched");
        text.End();
    }
    if (summary.Entries() > 0) {
        text.Counts(mode, summary);
        const bool ran = !Failed(result) && !summary.stopped;
        text.Missing(ran && !summary.endFound ? 1 : 0, ran ? static_cast<int>(summary.missingNames.size()) : 0, false);
    }
    const bool standard = mode == OutputForm::RepairedArchive;
    if (!summary.outputPath.empty()) {
        text.Add(standard ? "repairedFile" : "recoveredFolder", FromLocalPath(summary.outputPath));
        if (summary.stopped && !standard)
            text.Add("keptRecovered");
    } else if (!Failed(result)) {
        text.Add(standard ? "nothingKeptRepaired" : "nothingSavedRecovered");
    }
    if (!summary.reportPath.empty())
        text.Add("report", FromLocalPath(summary.reportPath));
    text.End();
}

void SeveralArchives(Paragraphs& text, OutputForm mode, int archives, const std::vector<SaveResult>& results) {
    RecoverySummary totals;
    int saved = 0;
    int endsNotFound = 0;
    int missing = 0;
    for (const SaveResult& result : results) {
        totals.verified += result.summary.verified;
        totals.notVerified += result.summary.notVerified;
        totals.damaged += result.summary.damaged;
        totals.leftOut += result.summary.leftOut;
        totals.wrongPassword += result.summary.wrongPassword;
        totals.encryptedLocked += result.summary.encryptedLocked;
        totals.notSearched += result.summary.notSearched;
        totals.searchCutShort += result.summary.searchCutShort;
        saved += result.summary.outputPath.empty() ? 0 : 1;
        if (!Failed(result) && !result.summary.stopped && result.summary.Entries() > 0) {
            endsNotFound += result.summary.endFound ? 0 : 1;
            missing += static_cast<int>(result.summary.missingNames.size());
        }
    }
    text.Add(text.Text("archivesSaved").arg(saved).arg(archives));
    const auto failed = std::count_if(results.begin(), results.end(), Failed);
    if (failed > 0)
        text.Add("archivesFailed", QString::number(failed));
    text.End();
    text.Counts(mode, totals);
    text.Missing(endsNotFound, missing, true);
    const bool anyFailed = std::any_of(results.begin(), results.end(), Failed);
    for (const SaveResult& result : results) {
        if (Failed(result))
            text.Add(text.Text("archiveFailure")
                         .arg(QFileInfo(result.archivePath).fileName(),
                              QString::fromStdString(result.summary.failureMessage)));
    }
    if (anyFailed)
        text.Add("notTouched");
    text.End();
}

// The one folder that holds what was written, or empty when nothing was written or it went to several folders.
QString FolderToOpen(OutputForm mode, const std::vector<SaveResult>& results) {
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
                                 const std::vector<SaveResult>& results, const QString& summaryReport) {
    Paragraphs text(texts);
    const bool stopped =
        static_cast<int>(results.size()) < archives ||
        std::any_of(results.begin(), results.end(), [](const SaveResult& r) { return r.summary.stopped; });
    const bool allFailed = !results.empty() && std::all_of(results.begin(), results.end(), Failed);
    text.Add(stopped ? "stopped" : allFailed ? "failed" : "completed");
    text.End();
    if (archives == 1 && results.size() == 1)
        OneArchive(text, mode, results[0]);
    else
        SeveralArchives(text, mode, archives, results);
    SaveMessage message;
    message.folderToOpen = FolderToOpen(mode, results);
    if (archives > 1 && std::any_of(results.begin(), results.end(), WroteSomething)) {
        const bool oneFolder = !message.folderToOpen.isEmpty();
        text.Add(oneFolder ? text.Text("outputFolder").arg(message.folderToOpen) : text.Text("outputBeside"));
        text.End();
    }
    if (!summaryReport.isEmpty()) {
        text.Add("summaryReport", summaryReport);
        text.End();
    }
    if (!message.folderToOpen.isEmpty())
        text.Add("openFolder");
    message.text = text.Joined();
    return message;
}

} // namespace zr
