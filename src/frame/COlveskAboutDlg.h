// The About box: the product's name, the company's links and the notice line, shown modally from Help.
#pragma once

#include <QFont>

namespace zr {
class TemplateDialog;
}

// One object for the whole run (theAboutDlg); its window exists only while it is shown, so the object can be
// made before the application object and every opening shows the same texts.
class COlveskAboutDlg {
public:
    // Shows the box and returns when OK or the window's close button ends it: QDialog::Accepted or Rejected.
    int DoModal();

private:
    static void OnInitDialog(zr::TemplateDialog& dialog);
};

extern COlveskAboutDlg theAboutDlg;
