// The main page: one archive (a path typed, picked, dropped or given at start) or several (chosen on the
// multiple-files page, or dropped here), then Next to the recovery-mode page.
#pragma once

#include "frame/WizardPage.h"
#include "pages/COlveskRecModeDlg.h"

#include <QIcon>
#include <QPointer>
#include <QStringList>

class QMimeData;

class COlveskArchiveRepProjDlg : public zr::WizardPage {
    Q_OBJECT

public:
    static constexpr int kTemplate = 102;
    static constexpr int kSingle = 1000;
    static constexpr int kMultiple = 1001;
    static constexpr int kPath = 1002;
    static constexpr int kBrowse = 1009;

    COlveskArchiveRepProjDlg();

    void OnNext() override;
    COlveskRecModeDlg* RecModeDlg() const { return m_pRecModeDlg; }
    // Chooses "Select single file" with path in the edit: an archive given at start or dropped on the page.
    void SetArchivePath(const QString& path);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void OnSingle();
    void OnMultiple();
    void OnBrowse();
    bool IsValidArchivePath(const QString& path) const;
    // The path of the one local .zip file being dragged; empty for anything else, several files included.
    static QString DraggedArchive(const QMimeData* data);
    // The local archive files among several files being dragged, in their order; empty for one file or none.
    static QStringList DraggedArchives(const QMimeData* data);

    QIcon m_hIcon;
    QPointer<COlveskRecModeDlg> m_pRecModeDlg;
    // Archives dropped together, listed on the multiple-files page; emptied by choosing "Select single file".
    QStringList m_arrDroppedFiles;
};
