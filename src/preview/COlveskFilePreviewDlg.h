// The preview page: scans the one chosen archive on a worker thread at once and lists every entry found.
#pragma once

#include "CUseShGetFileInfo.h"
#include "ResultList.h"

#include <WizardPage.h>

#include <QPointer>

#include <cstdint>

class QAbstractButton;
class QLabel;
class QProgressBar;
class QTableView;
class COlveskSaveFilesDlg;

namespace zr {
struct RecoveredEntry;
}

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

    // Sets up the page and starts the scan of theApp.m_strZipPath in theApp.m_nRecoveryMode.
    explicit COlveskFilePreviewDlg(zr::WizardPage* creator);

    // The Standard scan's messages, run on the UI thread while the scanning worker waits. wParam of
    // OnScanEntry is the address of a ScanEntryInfo valid only during the call. Both return 1.
    std::intptr_t OnScanEntry(std::uintptr_t wParam, std::intptr_t lParam);
    std::intptr_t OnScanProgress(std::uintptr_t wParam, std::intptr_t lParam);

    void OnBack() override;
    void OnHome() override;
    void OnNext() override;

    const zr::ResultList& List() const { return m_lstFiles; }

private:
    void OnInitDialog();
    void StartScan();
    static unsigned StandardScanThreadProc(COlveskFilePreviewDlg* page);
    static unsigned AdvancedScanThreadProc(COlveskFilePreviewDlg* page);
    static unsigned ListAdvancedScan(COlveskFilePreviewDlg* page, const QString& path);

    // Worker-thread steps; each control change runs on the UI thread before the worker goes on.
    void ShowRunningLook();
    void AddRecoveredRow(const zr::RecoveredEntry& entry, int progress);
    void RestoreIdleState();
    void ShowCount();
    template <typename Change> void Ui(Change&& change);

    QTableView* m_pListView;
    zr::ResultList m_lstFiles;
    QProgressBar* m_progress;
    zr::CUseShGetFileInfo m_fileInfo;
    zr::SmallImageList* m_hSmallImages;
    QLabel* m_stcWait;
    QAbstractButton* m_btnStop;
    QAbstractButton* m_btnNext;
    QLabel* m_stcCount;
    QLabel* m_stcCountCaption;
    QString m_strArchivePath;
    QPointer<COlveskSaveFilesDlg> m_pSaveFilesDlg;
};
