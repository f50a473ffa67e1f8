// Hands a recovery run's progress to the save page on its UI thread; the worker waits for each change.
#pragma once

#include <RecoveryProgress.h>

#include <chrono>

class COlveskSaveFilesDlg;

namespace zr {

class SaveProgress : public recover::RecoveryProgress {
public:
    explicit SaveProgress(::COlveskSaveFilesDlg& page) : m_page(page) {}

    void OnEntry(std::string_view name) override;
    void OnProgress(int perMille) override;

private:
    ::COlveskSaveFilesDlg& m_page;
    bool m_bEntryShown = false;
    std::chrono::steady_clock::time_point m_entryShownAt;
};

} // namespace zr
