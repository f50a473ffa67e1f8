// Hands a recovery run's progress to the save page on its UI thread.
#include "save/SaveProgress.h"

#include "platform/UiThreadCall.h"
#include "save/COlveskSaveFilesDlg.h"

namespace zr {

namespace {
// Names shown faster than this cannot be read; holding them back saves a round trip per small entry. A name
// held back goes out with the next progress step, so a long entry always shows its own name.
constexpr std::chrono::milliseconds kNameInterval(40);
// The bar moves at most this often: a round trip (and a repaint) per step of a small entry cost more than the entry
// itself. Its end need not be shown: the upper bar counts the archive finished at once.
constexpr std::chrono::milliseconds kProgressInterval(20);
} // namespace

void SaveProgress::OnEntry(std::string_view name) {
    m_pendingName = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    m_bNamePending = true;
    Send(0);
}

void SaveProgress::OnProgress(int perMille) {
    Send(perMille);
}

// The page ignores progress of 0 or less, so that alone is not worth a round trip. An archive the page does not
// follow sends nothing; its newest name waits for the page to follow it. The page turns away from an archive only
// once it has ended, so a followed one stays followed.
void SaveProgress::Send(int perMille) {
    if (!Followed())
        return;
    const auto now = std::chrono::steady_clock::now();
    const bool showName = m_bNamePending && (!m_pace.nameShown || now - m_pace.nameShownAt >= kNameInterval);
    const bool showProgress = perMille > 0 && now - m_pace.progressSentAt >= kProgressInterval;
    if (!showName && !showProgress)
        return;
    if (showProgress)
        m_pace.progressSentAt = now;
    if (showName) {
        m_bNamePending = false;
        m_pace.nameShown = true;
        m_pace.nameShownAt = now;
    }
    CallOnUiThread(&m_page, [&] {
        if (showName)
            m_page.ShowEntry(m_pendingName);
        if (showProgress)
            m_page.ShowEntryProgress(perMille);
    });
}

} // namespace zr
