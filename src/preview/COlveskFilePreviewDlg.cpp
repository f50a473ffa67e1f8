// The preview page: scans the one chosen archive on a worker thread at once and lists every entry found.
#include "COlveskFilePreviewDlg.h"

#include "COlveskArchiveRepProjApp.h"
#include "COlveskSaveFilesDlg.h"

#include <ScanEntryInfo.h>

#include <QLabel>
#include <QProgressBar>
#include <QTableView>

COlveskFilePreviewDlg::COlveskFilePreviewDlg(zr::WizardPage* creator)
    : WizardPage(kTemplate, creator), m_pListView(Control<QTableView>(kList)), m_lstFiles(*m_pListView),
      m_progress(Control<QProgressBar>(kProgress)), m_hSmallImages(nullptr), m_stcWait(Control<QLabel>(kWait)),
      m_btnStop(Control<QAbstractButton>(kStop)), m_btnNext(Control<QAbstractButton>(kNext)),
      m_stcCount(Control<QLabel>(kCount)), m_stcCountCaption(Control<QLabel>(kCountCaption)) {
    theApp.m_nRunning.store(0, std::memory_order_relaxed);
    OnInitDialog();
}

void COlveskFilePreviewDlg::OnInitDialog() {
    m_lstFiles.InsertColumn(Text(QStringLiteral("fileName")));
    m_lstFiles.InsertColumn(Text(QStringLiteral("compressedSize")));
    m_lstFiles.InsertColumn(Text(QStringLiteral("uncompressedSize")));
    if (theApp.m_nRecoveryMode == 2)
        m_lstFiles.InsertColumn(Text(QStringLiteral("dateTime")));
    m_progress->setValue(0);
    m_progress->hide();
    m_stcWait->hide();
    m_hSmallImages = m_fileInfo.GetSmallImageList();
    m_lstFiles.Model().SetImageList(m_hSmallImages);
    m_strArchivePath = theApp.m_strZipPath;
    m_stcCount->hide();
    m_stcCountCaption->hide();
    StartScan();
}

std::intptr_t COlveskFilePreviewDlg::OnScanEntry(std::uintptr_t wParam, std::intptr_t) {
    const auto& info = *reinterpret_cast<const zr::ScanEntryInfo*>(wParam);
    zr::ResultListModel& rows = m_lstFiles.Model();
    const QString name = QString::fromStdU16String(info.strFileName);
    const int row = rows.AppendItem(name, m_fileInfo.GetIconIndex(name));
    rows.SetItemText(row, 1, QString::number(info.nCompressedSize));
    rows.SetItemText(row, 2, QString::number(info.nUncompressedSize));
    rows.SetItemData(row, info.nHeaderOffset); // what the save page hands to the recovery
    m_lstFiles.EnsureVisible(rows.GetItemCount() - 1);
    return 1;
}

std::intptr_t COlveskFilePreviewDlg::OnScanProgress(std::uintptr_t wParam, std::intptr_t) {
    const int progress = static_cast<int>(wParam);
    if (progress > 0)
        m_progress->setValue(progress);
    return 1;
}

void COlveskFilePreviewDlg::OnBack() {
    if (IsBusy(QStringLiteral("back")))
        return;
    m_lstFiles.Model().DeleteAllItems();
    GoBack();
}

void COlveskFilePreviewDlg::OnHome() {
    if (!IsBusy(QStringLiteral("home")))
        GoHome();
}

void COlveskFilePreviewDlg::OnNext() {
    if (!IsBusy(QStringLiteral("next")))
        CreateNextPage(m_pSaveFilesDlg);
}
