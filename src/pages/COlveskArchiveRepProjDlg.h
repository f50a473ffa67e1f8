// The main page: one archive (a path typed or picked) or several, then Next to the recovery-mode page.
#pragma once

#include "frame/WizardPage.h"
#include "pages/COlveskRecModeDlg.h"

#include <QIcon>
#include <QPointer>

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

private:
    void OnSingle();
    void OnMultiple();
    void OnBrowse();
    bool IsValidArchivePath(const QString& path) const;

    QIcon m_hIcon;
    QPointer<COlveskRecModeDlg> m_pRecModeDlg;
};
