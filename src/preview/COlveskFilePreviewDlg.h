// The preview page: scans the one chosen archive on a worker thread at once and lists every entry found.
#pragma once

#include "app/ScanMode.h"
#include "format/ByteSource.h"
#include "frame/WizardPage.h"
#include "preview/CUseShGetFileInfo.h"
#include "preview/RecoveredRows.h"
#include "preview/ResultList.h"
#include "preview/ScanEntryRows.h"

#include <QPointer>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

class QAbstractButton;
class QLabel;
class QProgressBar;
class QTableView;
class COlveskSaveFilesDlg;

namespace zr {
class RecoveredEntries;
struct ScanEntryInfo;
} // namespace zr

class COlveskFilePreviewDlg : public zr::WizardPage {
    Q_OBJECT

public:
    static constexpr int kTemplate = 131;
    static constexpr int kList = 1015;
    static constexpr int kProgress = 1027;
    static constexpr int kCountCaption = 1028;
    static constexpr int kCount = 1029;
    static constexpr int kHome = 1031;
    static constexpr int kWait = 1032;
    static constexpr int kStop = 1033;
    static constexpr int kNext = 1008;

    // Opens the archive at a local path for a scan; null when it cannot be opened. Tests put a slower or
    // failing source in its place.
    using SourceOpener = std::function<std::unique_ptr<zr::ByteSource>(const std::string& path)>;
    static SourceOpener& OpenSource();

    // Sets up the page and starts the scan of theApp.m_strZipPath in theApp.m_nRecoveryMode.
    explicit COlveskFilePreviewDlg(zr::WizardPage* creator);

    // The Standard scan's reports (WM_SCAN_ENTRY, WM_SCAN_PROGRESS), run on the UI thread while the scanning
    // worker waits, and only while the listing lasts; entries come in batches, in the order found. Once a Stop
    // has been confirmed no further entry is listed.
    void OnScanEntry(const zr::ScanEntryInfo& entry);
    void OnScanEntries(std::span<const zr::ScanEntryInfo> entries);
    void OnScanProgress(int perMille);
    // UI thread only: this page's scan is listing its entries (ended by its worker, a confirmed Stop or Back).
    bool IsListing() const { return m_bListing; }

    void OnBack() override;
    void OnHome() override;
    void OnNext() override;
    void OnStop() override;

    const zr::ResultList& List() const { return m_lstFiles; }

protected:
    void EndWork() override;

private:
    void OnInitDialog();
    void StartScan();
    static void StandardScanThreadProc(COlveskFilePreviewDlg* page);
    static void AdvancedScanThreadProc(COlveskFilePreviewDlg* page);
    static void ListAdvancedScan(COlveskFilePreviewDlg* page, zr::RecoveredEntries& entries);

    // Worker-thread steps; each runs on the UI thread before the worker goes on, and only while the listing
    // lasts: a confirmed Stop ends the listing at once, and the worker's later steps change nothing.
    template <typename Change> bool WhileListing(Change&& change);
    // Worker thread: the box saying that the archive could not be read, and why.
    void TellUnreadable(const std::string& problem);
    // UI thread: an information box, unless the program is ending.
    void Tell(const QString& text);
    bool ListRecoveredRows(int count);
    void EndListing(bool showCount);

    // On the UI thread: the running look and the flags, set before the worker starts so that no click can
    // slip between the start and the worker's first step; and the idle look, the flags down.
    void ShowRunningLook();
    void RestoreIdleState();
    void SetProgress(int value);
    void ShowCount();
    void ShowPublishedCount();

    QTableView* m_pListView;
    zr::ResultList m_lstFiles;
    zr::ScanEntryRows m_scanRows;      // what a Standard scan found
    zr::RecoveredRows m_recoveredRows; // what an Advanced scan found: theApp.m_vecRecovered
    QProgressBar* m_progress;
    zr::CUseShGetFileInfo m_fileInfo;
    zr::SmallImageList* m_hSmallImages;
    QLabel* m_stcWait;
    QAbstractButton* m_btnStop;
    QAbstractButton* m_btnNext;
    QLabel* m_stcCount;
    QLabel* m_stcCountCaption;
    QString m_strArchivePath;
    zr::ScanMode m_nScanMode;
    bool m_bListing = false;            // UI thread only
    bool m_bStopConfirmed = false;      // UI thread only
    std::atomic<int> m_nScanRunning{0}; // this page's own stop flag, read by its Standard scan
    QPointer<COlveskSaveFilesDlg> m_pSaveFilesDlg;
};
