// The save operation: the archives of a job recovered side by side by the engine's batch runner.
#include "save/SaveOperation.h"

#include "platform/UiThreadCall.h"
#include "recover/RecoveryBatch.h"
#include "save/COlveskSaveFilesDlg.h"
#include "save/LocalPath.h"
#include "save/RunSummaryReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace zr {

SaveOperation::SaveOperation(::COlveskSaveFilesDlg& page, SaveJob job, const std::atomic<int>& running)
    : m_page(page), m_job(std::move(job)), m_running(running), m_results(m_job.items.size()),
      m_progress(m_job.items.size()),
      m_passwords(std::nullopt, [this](const std::string& archive) { return AskPassword(archive); }) {}

void SaveOperation::Run() {
    const int count = static_cast<int>(m_job.items.size());
    recover::RecoveryBatch(m_running).Run(
        Requests(), [this](std::size_t index) { return Begin(index); },
        [this](std::size_t index, const recover::RecoverySummary& summary) { End(index, summary); });
    // The batch takes archives in list order and reports each one it takes, so those reported are the first ones.
    m_results.resize(m_begun);
    QString summaryPath;
    if (m_job.severalArchives)
        summaryPath =
            RunSummaryReport::Write(SummaryFolder(), RunSummaryReport::Text(m_job.mode, m_job.items, m_results));
    CallOnUiThread(&m_page, [&] { m_page.EndSave(m_job.mode, count, m_results, summaryPath); });
}

std::vector<recover::RecoveryRequest> SaveOperation::Requests() {
    std::vector<recover::RecoveryRequest> requests;
    requests.reserve(m_job.items.size());
    for (const SaveItem& item : m_job.items) {
        recover::RecoveryRequest request;
        request.archivePath = ToLocalPath(item.archivePath);
        request.output = m_job.mode;
        request.headerOffsets = item.headerOffsets;
        request.destinationFolder = ToLocalPath(item.destinationFolder);
        request.passwords = &m_passwords;
        request.htmlReport = true; // the map of the archive, offered at the end
        requests.push_back(std::move(request));
    }
    return requests;
}

// The chosen destination; with each zip file's own folder, the first zip file's.
QString SaveOperation::SummaryFolder() const {
    return m_job.items.empty() ? QString() : m_job.items.front().destinationFolder;
}

recover::RecoveryProgress* SaveOperation::Begin(std::size_t index) {
    const std::lock_guard lock(m_lock);
    m_begun = std::max(m_begun, index + 1);
    m_progress[index] = std::make_unique<SaveProgress>(m_page, m_followed, index, m_pace);
    m_underWay.insert(index);
    FollowOldest(false);
    return m_progress[index].get();
}

void SaveOperation::End(std::size_t index, const recover::RecoverySummary& summary) {
    const std::lock_guard lock(m_lock);
    SaveResult& result = m_results[index];
    result.archivePath = m_job.items[index].archivePath;
    result.destinationFolder = m_job.items[index].destinationFolder;
    result.summary = summary;
    if (m_job.severalArchives && result.summary.stopped)
        DiscardOutput(result.summary);
    m_underWay.erase(index);
    ++m_finished;
    FollowOldest(true);
}

// The oldest archive under way is the one the user has waited for longest. With none under way (between two
// archives), the label keeps the last one until the next begins.
void SaveOperation::FollowOldest(bool finishedChanged) {
    const std::size_t oldest = m_underWay.empty() ? SaveProgress::kNone : *m_underWay.begin();
    const bool follow = oldest != SaveProgress::kNone && oldest != m_followed.load();
    if (!follow && !finishedChanged)
        return;
    const int finished = m_finished;
    const int count = static_cast<int>(m_job.items.size());
    CallOnUiThread(&m_page, [&] {
        if (finishedChanged)
            m_page.ShowFinished(finished);
        if (follow) {
            m_followed.store(oldest, std::memory_order_release);
            m_page.ShowArchive(static_cast<int>(oldest), count, m_job.items[oldest].archivePath);
        }
    });
}

// Both were made by this run under names no file had: removing them removes nothing else. Links inside the
// recovered folder are removed, never followed.
void SaveOperation::DiscardOutput(recover::RecoverySummary& summary) {
    const QString output = FromLocalPath(summary.outputPath);
    if (!output.isEmpty()) {
        const QFileInfo info(output);
        if (info.isDir() && !info.isSymLink())
            QDir(output).removeRecursively();
        else
            QFile::remove(output);
    }
    for (const std::string* report : {&summary.reportPath, &summary.htmlReportPath})
        if (!report->empty())
            QFile::remove(FromLocalPath(*report));
    summary.outputPath.clear();
    summary.reportPath.clear();
    summary.htmlReportPath.clear();
}

// The page's answer as the engine takes it; the text typed is overwritten as soon as it is copied.
std::optional<recover::Password> SaveOperation::AskPassword(const std::string& archive) {
    std::optional<QString> answer = CallOnUiThread(&m_page, [&] { return m_page.AskPassword(FromLocalPath(archive)); });
    if (!answer)
        return std::nullopt;
    QByteArray bytes = answer->toUtf8();
    std::optional<recover::Password> password =
        recover::Password::TakeFrom({bytes.data(), static_cast<std::size_t>(bytes.size())});
    answer->fill(QChar(u' '));
    return password;
}

} // namespace zr
