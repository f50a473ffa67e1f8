// The summary of a save over several zip files.
#include "save/RunSummaryReport.h"

#include "recover/ArchiveOutcome.h"
#include "recover/UniqueName.h"
#include "save/LocalPath.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace zr {

namespace {

using recover::ArchiveOutcome;
using recover::BatchOutcome;
using recover::OutputForm;
using recover::RecoverySummary;

// The outcome's words, and for a failure or a stop what it means.
QString Outcome(const RecoverySummary& summary) {
    // OutcomeOf classifies the summary; only a failure adds its message and only a stop adds the
    // note that nothing was kept, while every other outcome is its bare words.
    const ArchiveOutcome outcome = OutcomeOf(summary);
    QString text = QString::fromLatin1(OutcomeWords(outcome));
    if (outcome == ArchiveOutcome::Failed)
        text += QStringLiteral(": ") + QString::fromStdString(summary.failureMessage);
    else if (outcome == ArchiveOutcome::Stopped)
        text += QStringLiteral("; nothing of it was kept");
    return text;
}

// The four counts always appear, in this order; each arg fills the next marker, %1 to %4.
QString Counts(const RecoverySummary& s) {
    return QStringLiteral("verified %1, not verified %2, damaged %3, left out %4")
        .arg(s.verified)
        .arg(s.notVerified)
        .arg(s.damaged)
        .arg(s.leftOut);
}

} // namespace

// Results are matched to items by index: with 5 items and 3 results, items 4 and 5 were never
// started and each gets the not-reached line.
QString RunSummaryReport::Text(OutputForm mode, const std::vector<SaveItem>& items,
                               const std::vector<SaveResult>& results) {
    QString text;
    QTextStream out(&text);
    out << "Summary of the run over " << items.size() << " zip files\n";
    out << "Output: "
        << (mode == OutputForm::RepairedArchive ? "repaired zip files (Standard Mode)"
                                                : "recovered files in folders (Advanced Mode)")
        << "\n\n";
    // totals sums only the four counts the report prints, while outcomes is fed once per item,
    // not-reached items included.
    RecoverySummary totals;
    BatchOutcome outcomes;
    for (std::size_t i = 0; i < items.size(); ++i) {
        out << i + 1 << ". " << items[i].archivePath << '\n';
        if (i >= results.size()) {
            out << "   " << OutcomeWords(ArchiveOutcome::NotReached) << ": the run was stopped before it\n\n";
            outcomes.Add(ArchiveOutcome::NotReached);
            continue;
        }
        const SaveResult& result = results[i];
        const RecoverySummary& summary = result.summary;
        out << "   " << Outcome(summary) << '\n';
        outcomes.Add(summary);
        // The files line appears only for an archive that had entries; the output and report lines
        // only when those paths were set.
        if (summary.Entries() > 0)
            out << "   files: " << Counts(summary) << '\n';
        if (!summary.outputPath.empty())
            out << "   output: " << FromLocalPath(summary.outputPath) << '\n';
        if (!summary.reportPath.empty())
            out << "   report: " << FromLocalPath(summary.reportPath) << '\n';
        out << '\n';
        totals.verified += summary.verified;
        totals.notVerified += summary.notVerified;
        totals.damaged += summary.damaged;
        totals.leftOut += summary.leftOut;
    }
    out << "Zip files: " << outcomes.Total() << "; " << QString::fromStdString(outcomes.Line()) << '\n';
    out << "Files: " << Counts(totals) << '\n';
    // Flushing pushes the stream's buffer into text before it is returned.
    out.flush();
    return text;
}

// Tries the candidate names in turn, n from 1 to kMaxAttempts; NewOnly makes open fail on a name
// already taken, so no existing file is ever overwritten.
QString RunSummaryReport::Write(const QString& folder, const QString& text) {
    const recover::UniqueName names(kFileName);
    const QByteArray bytes = text.toUtf8();
    for (int n = 1; n <= recover::UniqueName::kMaxAttempts; ++n) {
        const QString path = QDir(folder).filePath(QString::fromStdString(names.Candidate(n)));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (file.write(bytes) == bytes.size() && file.flush())
                return path;
            // A short write or failed flush removes the partial file and gives up instead of
            // trying the next name.
            file.remove();
            return {};
        }
        if (!file.exists())
            return {}; // not a name taken: the folder refuses new files
    }
    return {};
}

} // namespace zr
