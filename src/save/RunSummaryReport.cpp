// The summary of a save over several zip files.
#include "save/RunSummaryReport.h"

#include "recover/UniqueName.h"
#include "save/LocalPath.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace zr {

namespace {

using recover::OutputForm;
using recover::RecoverError;
using recover::RecoverySummary;

QString Outcome(const SaveResult& result) {
    const RecoverySummary& summary = result.summary;
    if (summary.failure != RecoverError::None)
        return QStringLiteral("failed: ") + QString::fromStdString(summary.failureMessage);
    if (summary.stopped)
        return QStringLiteral("stopped; nothing of it was kept");
    if (summary.outputPath.empty())
        return QStringLiteral("done; nothing could be saved");
    return summary.Complete() ? QStringLiteral("done, complete") : QStringLiteral("done, not complete");
}

QString Counts(const RecoverySummary& s) {
    return QStringLiteral("verified %1, not verified %2, damaged %3, left out %4")
        .arg(s.verified)
        .arg(s.notVerified)
        .arg(s.damaged)
        .arg(s.leftOut);
}

} // namespace

QString RunSummaryReport::Text(OutputForm mode, const std::vector<SaveItem>& items,
                               const std::vector<SaveResult>& results) {
    QString text;
    QTextStream out(&text);
    out << "Summary of the run over " << items.size() << " zip files\n";
    out << "Output: "
        << (mode == OutputForm::RepairedArchive ? "repaired zip files (Standard Mode)"
                                                : "recovered files in folders (Advanced Mode)")
        << "\n\n";
    RecoverySummary totals;
    int done = 0;
    int failed = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        out << i + 1 << ". " << items[i].archivePath << '\n';
        if (i >= results.size()) {
            out << "   not started: the run was stopped before it\n\n";
            continue;
        }
        const SaveResult& result = results[i];
        const RecoverySummary& summary = result.summary;
        out << "   " << Outcome(result) << '\n';
        if (summary.Entries() > 0)
            out << "   files: " << Counts(summary) << '\n';
        if (!summary.outputPath.empty())
            out << "   output: " << FromLocalPath(summary.outputPath) << '\n';
        if (!summary.reportPath.empty())
            out << "   report: " << FromLocalPath(summary.reportPath) << '\n';
        out << '\n';
        failed += summary.failure != RecoverError::None ? 1 : 0;
        done += summary.failure == RecoverError::None && !summary.stopped && !summary.outputPath.empty() ? 1 : 0;
        totals.verified += summary.verified;
        totals.notVerified += summary.notVerified;
        totals.damaged += summary.damaged;
        totals.leftOut += summary.leftOut;
    }
    out << "Zip files: " << items.size() << ", done " << done << ", failed " << failed << ", not done "
        << static_cast<int>(items.size()) - done - failed << '\n';
    out << "Files: " << Counts(totals) << '\n';
    out.flush();
    return text;
}

QString RunSummaryReport::Write(const QString& folder, const QString& text) {
    const recover::UniqueName names(kFileName);
    const QByteArray bytes = text.toUtf8();
    for (int n = 1; n <= recover::UniqueName::kMaxAttempts; ++n) {
        const QString path = QDir(folder).filePath(QString::fromStdString(names.Candidate(n)));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (file.write(bytes) == bytes.size() && file.flush())
                return path;
            file.remove();
            return {};
        }
        if (!file.exists())
            return {}; // not a name taken: the folder refuses new files
    }
    return {};
}

} // namespace zr
