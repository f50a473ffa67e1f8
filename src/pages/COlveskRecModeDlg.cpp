// The recovery-mode page: Standard Mode (a fast chunked search) or Advanced Mode (a byte-by-byte search).
#include "pages/COlveskRecModeDlg.h"

#include "app/COlveskArchiveRepProjApp.h"
#include "multifile/COlveskMultipleFilesDlg.h"
#include "preview/COlveskFilePreviewDlg.h"

#include <QRadioButton>

COlveskRecModeDlg::COlveskRecModeDlg(zr::WizardPage* creator, const QStringList& files)
    : WizardPage(kTemplate, creator), m_arrFiles(files) {
    OnCommand(kStandard, this, &COlveskRecModeDlg::OnStandard);
    OnCommand(kAdvanced, this, &COlveskRecModeDlg::OnAdvanced);
    OnCommand(kStandardInfo, this, &COlveskRecModeDlg::OnInfo);
    OnCommand(kAdvancedInfo, this, &COlveskRecModeDlg::OnInfo);
    OnStandard();
}

COlveskMultipleFilesDlg* COlveskRecModeDlg::MultipleFilesDlg() const {
    return m_pMultipleFilesDlg;
}

void COlveskRecModeDlg::OnStandard() {
    Control<QRadioButton>(kStandard)->setChecked(true);
    Control<QRadioButton>(kAdvanced)->setChecked(false);
}

void COlveskRecModeDlg::OnAdvanced() {
    Control<QRadioButton>(kStandard)->setChecked(false);
    Control<QRadioButton>(kAdvanced)->setChecked(true);
}

// The explanation is read by hovering, or shown at once when the icon is pressed from the keyboard; a click only
// sets the same tooltip again.
void COlveskRecModeDlg::OnInfo() {
    for (const zr::ControlTemplate& control : Template().controls) {
        if (control.id == kStandardInfo || control.id == kAdvancedInfo) {
            Control(control.id)->setToolTip(control.tooltip);
            ExplainFromKeyboard(Control(control.id));
        }
    }
}

// The preview page for one archive, the multiple-files page for several.
void COlveskRecModeDlg::OnNext() {
    if (Control<QRadioButton>(kStandard)->isChecked()) {
        theApp.m_nRecoveryMode = zr::ScanMode::Standard;
    }
    if (Control<QRadioButton>(kAdvanced)->isChecked()) {
        theApp.m_nRecoveryMode = zr::ScanMode::Advanced;
    }
    if (theApp.m_nInputMode == zr::InputMode::Single) {
        CreateNextPage(m_pPreviewDlg);
    } else if (theApp.m_nInputMode == zr::InputMode::Multiple) {
        CreateNextPage(m_pMultipleFilesDlg, m_arrFiles);
    }
}
