// The application object's start, defined with the program's start: the one layer that knows the main page.
#include "app/COlveskArchiveRepProjApp.h"
#include "pages/COlveskArchiveRepProjDlg.h"
#include "platform/DesktopCalls.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextTable.h"
#include "program/AppLook.h"

#include <memory>

int COlveskArchiveRepProjApp::InitInstance(zr::InstanceLock::State lockState, const QString& archivePath) {
    zr::ApplyLook();
    if (lockState == zr::InstanceLock::State::HeldElsewhere) {
        zr::ShowMessageBox(nullptr, zr::TextTable::Get(QStringLiteral("app"), QStringLiteral("anotherInstance")),
                           zr::TextTable::Get(QStringLiteral("app"), QStringLiteral("title")), zr::MB_ICONINFORMATION);
        return 0;
    }
    auto mainPage = std::make_unique<COlveskArchiveRepProjDlg>();
    if (!archivePath.isEmpty()) {
        mainPage->SetArchivePath(archivePath);
    }
    mainPage->RunMainLoop();
    if (zr::WizardPage::EndWorkers(*mainPage)) {
        // A scan still holds a page: the pages stay, and the program's end abandons the scan.
        static_cast<void>(mainPage.release());
    }
    return 0;
}
