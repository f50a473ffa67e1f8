// The save operation: the archives of a job recovered side by side by the engine's batch runner.
#include "save/SaveOperation.h"

#include "platform/UiThreadCall.h"
#include "recover/EncryptionCheck.h"
#include "recover/RecoveryBatch.h"
#include "save/COlveskSaveFilesDlg.h"
#include "save/LocalPath.h"
#include "save/RunSummaryReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace zr {

namespace {

// The password the user typed, as the engine takes it; the text is overwritten as soon as it is copied.
recover::Password TakePassword(QString& typed) {
    QByteArray bytes = typed.toUtf8();
    typed.fill(QChar(u' '));
    return recover::Password::TakeFrom({bytes.data(), static_cast<std::size_t>(bytes.size())});
}

} // namespace

SaveOperation::SaveOperation(::COlveskSaveFilesDlg& page, SaveJob job, const std::atomic<int>& running)
    : m_page(page), m_job(std::move(job)), m_running(running), m_results(m_job.items.size()),
      m_progress(m_job.items.size()),
      m_passwords(std::nullopt, [this](const std::string& archive) { return AskPassword(archive); }) {}

void SaveOperation::Run() {
    const int count = static_cast<int>(m_job.items.size());
    for (std::size_t i = 0; i < m_job.items.size(); ++i) {
        SaveResult& result = m_results[i];
        result.archivePath = m_job.items[i].archivePath;
        result.destinationFolder = m_job.items[i].destinationFolder;
        if (!m_job.items[i].refusal.isEmpty()) {
            result.summary.failure = recover::RecoverError::OutputWrite;
            result.summary.failureMessage = m_job.items[i].refusal.toStdString();
        } else {
            m_runIndex.push_back(i);
        }
    }
    if (!m_job.severalArchives || AskPasswordsUpFront()) {
        recover::RecoveryBatch(m_running).Run(
            Requests(), [this](std::size_t index) { return Begin(index); },
            [this](std::size_t index, const recover::RecoverySummary& summary) { End(index, summary); });
    }
    m_results.resize(Reached());
    QString summaryPath;
    if (m_job.severalArchives)
        summaryPath =
            RunSummaryReport::Write(m_job.summaryFolder, RunSummaryReport::Text(m_job.mode, m_job.items, m_results));
    CallOnUiThread(&m_page, [&] { m_page.EndSave(m_job.mode, count, m_results, summaryPath, m_job.summaryFolder); });
}

// The batch takes archives in list order and reports each one it takes, so those it began are the first ones.
std::size_t SaveOperation::Reached() const {
    return m_begun < m_runIndex.size() ? m_runIndex[m_begun] : m_job.items.size();
}

bool SaveOperation::AskPasswordsUpFront() {
    m_keepers.resize(m_job.items.size());
    QStringList encrypted;
    std::vector<std::size_t> positions;
    for (std::size_t n = 0; n < m_runIndex.size(); ++n) {
        const std::size_t i = m_runIndex[n];
        const QString& archive = m_job.items[i].archivePath;
        CallOnUiThread(&m_page, [&] { m_page.ShowLooking(static_cast<int>(n), static_cast<int>(m_runIndex.size())); });
        if (recover::HoldsEncryptedEntries(ToLocalPath(archive), m_running)) {
            encrypted << archive;
            positions.push_back(i);
        }
        if (m_running.load(std::memory_order_relaxed) == 0)
            return false;
    }
    if (encrypted.isEmpty())
        return true;
    std::vector<QString> answers = CallOnUiThread(&m_page, [&] { return m_page.AskPasswords(encrypted); });
    for (std::size_t k = 0; k < positions.size() && k < answers.size(); ++k) {
        if (!answers[k].isEmpty())
            m_keepers[positions[k]] = std::make_unique<recover::PasswordKeeper>(TakePassword(answers[k]));
    }
    return m_running.load(std::memory_order_relaxed) != 0;
}

std::vector<recover::RecoveryRequest> SaveOperation::Requests() {
    std::vector<recover::RecoveryRequest> requests;
    requests.reserve(m_runIndex.size());
    for (const std::size_t i : m_runIndex) {
        const SaveItem& item = m_job.items[i];
        recover::RecoveryRequest request;
        request.archivePath = ToLocalPath(item.archivePath);
        request.output = m_job.mode;
        request.headerOffsets = item.headerOffsets;
        request.destinationFolder = ToLocalPath(item.destinationFolder);
        request.passwords = m_job.severalArchives ? m_keepers[i].get() : &m_passwords;
        request.htmlReport = true; // the map of the archive, offered at the end
        requests.push_back(std::move(request));
    }
    return requests;
}

// index: the batch's, which counts the archives it runs; the page and the results count by list position.
recover::RecoveryProgress* SaveOperation::Begin(std::size_t request) {
    const std::size_t index = m_runIndex[request];
    const std::lock_guard lock(m_lock);
    m_begun = std::max(m_begun, request + 1);
    m_progress[index] = std::make_unique<SaveProgress>(m_page, m_followed, index, m_pace);
    m_underWay.insert(index);
    FollowOldest(false);
    return m_progress[index].get();
}

void SaveOperation::End(std::size_t request, const recover::RecoverySummary& summary) {
    const std::size_t index = m_runIndex[request];
    const std::lock_guard lock(m_lock);
    SaveResult& result = m_results[index];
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
// recovered folder are removed, never followed. Its counts go with them: they describe nothing that was kept.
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
    recover::RecoverySummary kept;
    kept.stopped = true;
    summary = std::move(kept);
}

std::optional<recover::Password> SaveOperation::AskPassword(const std::string& archive) {
    std::optional<QString> answer = CallOnUiThread(&m_page, [&] { return m_page.AskPassword(FromLocalPath(archive)); });
    if (!answer)
        return std::nullopt;
    return TakePassword(*answer);
}

} // namespace zr
