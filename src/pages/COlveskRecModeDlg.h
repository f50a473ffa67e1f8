// The recovery-mode page: Standard Mode (a fast chunked search) or Advanced Mode (a byte-by-byte search).
#pragma once

#include "frame/WizardPage.h"

#include <QPointer>
#include <QStringList>

class COlveskFilePreviewDlg;
class COlveskMultipleFilesDlg;

class COlveskRecModeDlg : public zr::WizardPage {
    Q_OBJECT

public:
    static constexpr int kTemplate = 173;
    static constexpr int kStandard = 1011;
    static constexpr int kAdvanced = 1012;
    static constexpr int kStandardInfo = 1026;
    static constexpr int kAdvancedInfo = 1027;

    // files: the archives the multiple-files page starts with.
    explicit COlveskRecModeDlg(zr::WizardPage* creator, const QStringList& files = {});

    COlveskMultipleFilesDlg* MultipleFilesDlg() const;

    void OnNext() override;

private:
    void OnStandard();
    void OnAdvanced();
    void OnInfo();

    QPointer<COlveskFilePreviewDlg> m_pPreviewDlg;
    QPointer<COlveskMultipleFilesDlg> m_pMultipleFilesDlg;
    QStringList m_arrFiles;
};
