// Hands the Standard scan's reports to the preview page on its UI thread; the scanning worker waits for each.
#include "preview/PageScanTarget.h"

#include "platform/UiThreadCall.h"
#include "preview/COlveskFilePreviewDlg.h"

namespace zr {

// The entry lives on this thread's stack; the page reads it while this thread waits.
void PageScanTarget::OnScanEntry(const ScanEntryInfo& entry) {
    CallOnUiThread(&m_page, [&] {
        if (m_page.IsListing())
            m_page.OnScanEntry(entry);
    });
}

// The page ignores values of 0 or less, and a repeated value leaves the bar where it is: neither is worth a
// round trip to the UI thread (the search reports a position every 10000 bytes).
void PageScanTarget::OnScanProgress(std::int64_t perMille) {
    const int progress = static_cast<int>(perMille);
    if (progress <= 0 || progress == m_lastProgress)
        return;
    m_lastProgress = progress;
    CallOnUiThread(&m_page, [&] {
        if (m_page.IsListing())
            m_page.OnScanProgress(progress);
    });
}

} // namespace zr
