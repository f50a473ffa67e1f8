// Hands the Standard scan's messages to the preview page on its UI thread; the scanning worker waits for each.
#include "PageScanTarget.h"

#include "COlveskFilePreviewDlg.h"

#include <UiThreadCall.h>

namespace zr {

std::intptr_t PageScanTarget::Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    switch (message) {
    case WM_SCAN_ENTRY:
        // The entry lives on this thread's stack; the page reads it while this thread waits.
        return CallOnUiThread(&m_page, [&] { return m_page.OnScanEntry(wParam, lParam); });
    case WM_SCAN_PROGRESS: {
        // The page ignores values of 0 or less, and a repeated value leaves the bar where it is: neither is
        // worth a round trip to the UI thread (the search reports a position every 10000 bytes).
        const auto progress = static_cast<std::intptr_t>(static_cast<int>(wParam));
        if (progress <= 0 || progress == m_lastProgress)
            return 1;
        m_lastProgress = progress;
        return CallOnUiThread(&m_page, [&] { return m_page.OnScanProgress(wParam, lParam); });
    }
    default:
        return 0;
    }
}

} // namespace zr
