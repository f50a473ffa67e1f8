// Hands a recovery run's progress to the save page on its UI thread.
#include "SaveProgress.h"

#include "COlveskSaveFilesDlg.h"

#include <UiThreadCall.h>

namespace zr {

namespace {
// Names shown faster than this cannot be read; skipping them saves a round trip per small entry.
constexpr std::chrono::milliseconds kEntryInterval(40);
} // namespace

void SaveProgress::OnEntry(std::string_view name) {
    const auto now = std::chrono::steady_clock::now();
    if (m_bEntryShown && now - m_entryShownAt < kEntryInterval)
        return;
    m_bEntryShown = true;
    m_entryShownAt = now;
    const QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    CallOnUiThread(&m_page, [&] { m_page.ShowEntry(text); });
}

// The engine reports only changes; the page ignores 0, so it is not worth a round trip.
void SaveProgress::OnProgress(int perMille) {
    if (perMille <= 0)
        return;
    CallOnUiThread(&m_page, [&] { m_page.OnScanProgress(static_cast<std::uintptr_t>(perMille), 0); });
}

} // namespace zr
