// The multiple-files page: the list of archives to repair in one run, filled by Add files (a file dialog) and
// Search files (a folder walk), each on a worker thread, or at the start with archives dropped on the main page,
// and emptied by Remove files and Remove All.
#pragma once

#include "frame/WizardPage.h"
#include "multifile/FileAdding.h"
#include "multifile/FileListIndex.h"

#include <QIcon>
#include <QPointer>
#include <QStringList>

class QAbstractButton;
class QLabel;
class QProgressBar;
class QTreeWidget;
class QTreeWidgetItem;
class COlveskSaveFilesDlg;

class COlveskMultipleFilesDlg : public zr::WizardPage {
    Q_OBJECT

public:
    static constexpr int kTemplate = 130;
    static constexpr int kNext = 1008;
    static constexpr int kRemoveAll = 1009;
    static constexpr int kList = 1021;
    static constexpr int kSearchFiles = 1022;
    static constexpr int kRemoveFiles = 1023;
    static constexpr int kAddFiles = 1025;
    static constexpr int kProgress = 1027;
    static constexpr int kCountCaption = 1028;
    static constexpr int kCount = 1029;
    static constexpr int kCurrentFile = 1030;
    static constexpr int kHome = 1031;
    static constexpr int kWait = 1032;
    static constexpr int kStop = 1033;

    // files: listed at once, in order, as ListFiles lists them (archives dropped on the main page).
    explicit COlveskMultipleFilesDlg(zr::WizardPage* creator, const QStringList& files = {});

    void OnAddFiles();
    void OnSearchFiles();
    void OnRemoveFiles();
    void OnRemoveAll();
    void OnNext() override;
    void OnBack() override;
    void OnHome() override;
    void OnStop() override;

    // UI thread: true when no row names the file path names (FileListIndex).
    bool IsNotInList(const QString& path) const;
    // A regular file (a link to one counts) whose name ends in ".zip", or a set's first volume ".zip.001", ASCII
    // letters folded.
    static bool IsArchiveFile(const QString& path);
    // Appends the archive files of paths that are not listed yet, in order, without a message for the others.
    void ListFiles(const QStringList& paths);
    // The count value and its caption: shown with the number of rows, or hidden and emptied for none.
    void ShowFileCount();

    // The rows' texts, in order.
    QStringList Files() const;
    QStringList FoundFiles() const { return m_arrFoundFiles; }
    // UI thread: a worker started here has not yet ended (it may already have been told to stop).
    bool IsWorking() const { return m_adding->IsWorking(); }

protected:
    void EndWork() override;

private:
    void OnInitDialog();
    bool RefuseWhileWorking(const QString& text);

    // Handles paths of run for about one frame; going becomes false once a stop request or leaving the page ends it.
    void AddSome(zr::FileAdding::Run& run, bool& going);
    // A row for path, its whole text as its tooltip (the list elides long paths in the middle).
    QTreeWidgetItem* NewRow(const QString& path) const;
    // A new row: listed at once for the duplicate test, shown with the next FlushRows.
    void AppendRow(const QString& path, int position);
    // Puts the rows of the slice into the list, with the bar, the row made visible and the file added last as they
    // stand after the last of them. Nothing is painted in between, so the user sees the same as row by row.
    void FlushRows();
    void ReportDuplicate(const QString& path, bool& quiet);
    void ShowBusyLayout();
    void ShowIdleLayout();

    QTreeWidget* m_lstFiles;
    zr::FileListIndex m_index;
    QIcon m_imgFiles;
    QPointer<COlveskSaveFilesDlg> m_pSaveFilesDlg;
    QStringList m_arrFoundFiles;
    QLabel* m_stcCurrentFile;
    QLabel* m_stcWait;
    QProgressBar* m_progress;
    QLabel* m_stcCount;
    QLabel* m_stcCountCaption;
    QAbstractButton* m_btnNext;
    QList<QTreeWidgetItem*> m_pendingRows;
    QString m_strPendingLast;
    int m_nPendingPosition = 0;
    zr::FileAdding* m_adding;
};
