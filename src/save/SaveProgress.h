// Hands a recovery run's progress to the save page on its UI thread; the worker waits for each change.
#pragma once

#include "recover/RecoveryProgress.h"

#include <QString>

#include <chrono>

class COlveskSaveFilesDlg;

namespace zr {

class SaveProgress : public recover::RecoveryProgress {
public:
    explicit SaveProgress(::COlveskSaveFilesDlg& page) : m_page(page) {}

    void OnEntry(std::string_view name) override;
    void OnProgress(int perMille) override;

private:
    // Sends the progress (if above 0 and the last was sent long enough ago) and the newest entry name (if the last
    // one has been up long enough).
    void Send(int perMille);

    ::COlveskSaveFilesDlg& m_page;
    QString m_pendingName;
    bool m_bNamePending = false;
    bool m_bNameShown = false;
    std::chrono::steady_clock::time_point m_nameShownAt;
    std::chrono::steady_clock::time_point m_progressSentAt;
};

} // namespace zr
