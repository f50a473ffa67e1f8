// The preview page: has the one chosen archive scanned at once and lists every entry its scan finds.
#pragma once

#include "app/ScanMode.h"
#include "format/ByteSource.h"
#include "frame/WizardPage.h"
#include "preview/CUseShGetFileInfo.h"
#include "preview/PreviewScan.h"
#include "preview/RecoveredRows.h"
#include "preview/ResultList.h"
#include "preview/ScanEntryRows.h"

#include <QPointer>

#include <cstdint>
#include <span>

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
    using SourceOpener = zr::PreviewScan::SourceOpener;
    static SourceOpener& OpenSource();

    // Sets up the page and starts the scan of theApp.m_strZipPath in theApp.m_nRecoveryMode.
    explicit COlveskFilePreviewDlg(zr::WizardPage* creator);

    // The Standard scan's reports (WM_SCAN_ENTRY, WM_SCAN_PROGRESS) as the scan signals them; entries come in
    // batches, in the order found. Once a Stop has been confirmed no further entry is listed.
    void OnScanEntry(const zr::ScanEntryInfo& entry);
    void OnScanEntries(std::span<const zr::ScanEntryInfo> entries);
    void OnScanProgress(int perMille);
    // This page's scan is listing its entries (ended by the scan, a confirmed Stop or Back).
    bool IsListing() const { return m_scan->IsListing(); }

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

    // What the Advanced scan signals: its list, then its rows a batch at a time.
    void OnAdvancedScanned(zr::RecoveredEntries& entries, int count);
    void OnRowsListed(int count);
    void OnScanEnded(bool showCount);
    // An information box, unless the program is ending.
    void Tell(const QString& text);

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
    QAbstractButton* m_btnNext;
    QLabel* m_stcCount;
    QLabel* m_stcCountCaption;
    QString m_strArchivePath;
    zr::ScanMode m_nScanMode;
    bool m_bStopConfirmed = false;
    zr::PreviewScan* m_scan;
    QPointer<COlveskSaveFilesDlg> m_pSaveFilesDlg;
};
