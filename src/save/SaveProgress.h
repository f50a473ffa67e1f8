// Hands one archive's recovery progress to the save page on its UI thread, while the page follows that archive;
// the worker waits for each change. The pace of the changes is the page's, kept across the archives it follows:
// a run of small archives shows a name and a bar step now and then, not every archive's.
#pragma once

#include "recover/RecoveryProgress.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <cstddef>

class COlveskSaveFilesDlg;

namespace zr {

class SaveProgress : public recover::RecoveryProgress {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // When the page last showed a name and moved its bar; used by the archive followed only.
    struct Pace {
        bool nameShown = false;
        std::chrono::steady_clock::time_point nameShownAt;
        std::chrono::steady_clock::time_point progressSentAt;
    };

    // followed: the list position of the archive the page follows, set on the UI thread; index: this archive's.
    SaveProgress(::COlveskSaveFilesDlg& page, const std::atomic<std::size_t>& followed, std::size_t index, Pace& pace)
        : m_page(page), m_followed(followed), m_index(index), m_pace(pace) {}

    void OnEntry(std::string_view name) override;
    void OnProgress(int perMille) override;

private:
    // Sends the progress (if above 0 and the last was sent long enough ago) and the newest entry name (if the last
    // one has been up long enough).
    void Send(int perMille);

    bool Followed() const { return m_followed.load(std::memory_order_acquire) == m_index; }

    ::COlveskSaveFilesDlg& m_page;
    const std::atomic<std::size_t>& m_followed;
    const std::size_t m_index;
    Pace& m_pace;
    QString m_pendingName;
    bool m_bNamePending = false;
};

} // namespace zr
