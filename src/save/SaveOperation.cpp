// The save operation: the archives of a job recovered one after the other on a worker thread.
#include "save/SaveOperation.h"

#include "platform/UiThreadCall.h"
#include "recover/RecoveryEngine.h"
#include "save/COlveskSaveFilesDlg.h"
#include "save/RunSummaryReport.h"
#include "save/SaveProgress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>

namespace zr {

namespace {

std::string LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace

SaveOperation::SaveOperation(::COlveskSaveFilesDlg& page, SaveJob job, const std::atomic<int>& running)
    : m_page(page), m_job(std::move(job)), m_running(running),
      m_unexpectedError(page.Text(QStringLiteral("unexpectedError")).toStdString()) {}

void SaveOperation::Run() {
    const int count = static_cast<int>(m_job.items.size());
    std::vector<SaveResult> results;
    for (int i = 0; i < count && m_running.load(std::memory_order_relaxed) != 0; ++i) {
        const SaveItem& item = m_job.items[static_cast<std::size_t>(i)];
        CallOnUiThread(&m_page, [&] { m_page.ShowArchive(i, count, item.archivePath); });
        results.push_back(SaveOne(item));
    }
    QString summaryPath;
    if (m_job.severalArchives)
        summaryPath =
            RunSummaryReport::Write(SummaryFolder(), RunSummaryReport::Text(m_job.mode, m_job.items, results));
    CallOnUiThread(&m_page, [&] { m_page.EndSave(m_job.mode, count, results, summaryPath); });
}

// The chosen destination; with each zip file's own folder, the first zip file's.
QString SaveOperation::SummaryFolder() const {
    return m_job.items.empty() ? QString() : m_job.items.front().destinationFolder;
}

// Both were made by this run under names no file had: removing them removes nothing else. Links inside the
// recovered folder are removed, never followed.
void SaveOperation::DiscardOutput(recover::RecoverySummary& summary) {
    const QString output = QFile::decodeName(QByteArray::fromStdString(summary.outputPath));
    if (!output.isEmpty()) {
        const QFileInfo info(output);
        if (info.isDir() && !info.isSymLink())
            QDir(output).removeRecursively();
        else
            QFile::remove(output);
    }
    if (!summary.reportPath.empty())
        QFile::remove(QFile::decodeName(QByteArray::fromStdString(summary.reportPath)));
    summary.outputPath.clear();
    summary.reportPath.clear();
}

SaveResult SaveOperation::SaveOne(const SaveItem& item) {
    SaveResult result;
    result.archivePath = item.archivePath;
    result.destinationFolder = item.destinationFolder;
    recover::RecoveryRequest request;
    request.archivePath = LocalPath(item.archivePath);
    request.output = m_job.mode;
    request.headerOffsets = item.headerOffsets;
    request.destinationFolder = LocalPath(item.destinationFolder);
    if (m_passwordAsked)
        request.password = m_password;
    else
        request.askPassword = [this, &item] { return AskPassword(item.archivePath); };
    SaveProgress progress(m_page);
    try {
        result.summary = recover::RecoveryEngine(m_running, &progress).Run(request);
    } catch (const std::exception& error) {
        // Out of memory and the like: the archive is reported failed instead of ending the program.
        result.summary.failure = recover::RecoverError::OutputWrite;
        result.summary.failureMessage = m_unexpectedError + " (" + error.what() + ")";
    }
    if (m_job.severalArchives && result.summary.stopped)
        DiscardOutput(result.summary);
    return result;
}

std::optional<recover::Password> SaveOperation::AskPassword(const QString& archive) {
    m_passwordAsked = true;
    std::optional<QString> answer = CallOnUiThread(&m_page, [&] { return m_page.AskPassword(archive); });
    if (!answer)
        return std::nullopt;
    QByteArray bytes = answer->toUtf8();
    m_password = recover::Password::TakeFrom({bytes.data(), static_cast<std::size_t>(bytes.size())});
    answer->fill(QChar(u' '));
    return m_password;
}

} // namespace zr
