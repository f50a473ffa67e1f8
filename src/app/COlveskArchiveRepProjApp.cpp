// The application object: the state shared by the pages and the workers, the start and the scratch folder.
#include "COlveskArchiveRepProjApp.h"

#include "AppLook.h"
#include "COlveskArchiveRepProjDlg.h"
#include "DesktopCalls.h"
#include "MessageBoxCodes.h"
#include "TempFolder.h"
#include "TextTable.h"
#include "WizardPage.h"

COlveskArchiveRepProjApp theApp;

COlveskArchiveRepProjApp::COlveskArchiveRepProjApp()
    : m_nRunning(0), m_pFileList(nullptr), m_nInputMode(0), m_nRecoveryMode(0), m_nScanStart(0), m_nScanEnd(0) {}

int COlveskArchiveRepProjApp::InitInstance(zr::InstanceLock::State lockState, const QString& archivePath) {
    zr::ApplyLook();
    if (lockState == zr::InstanceLock::State::HeldElsewhere) {
        zr::ShowMessageBox(nullptr, zr::TextTable::Get(QStringLiteral("app"), QStringLiteral("anotherInstance")),
                           zr::TextTable::Get(QStringLiteral("app"), QStringLiteral("title")), zr::MB_ICONINFORMATION);
        return 0;
    }
    {
        COlveskArchiveRepProjDlg mainPage;
        if (!archivePath.isEmpty()) {
            mainPage.SetArchivePath(archivePath);
        }
        mainPage.RunMainLoop();
        zr::WizardPage::WaitForWorkers(mainPage);
    }
    return 0;
}

int COlveskArchiveRepProjApp::ExitInstance() {
    return 0;
}

QString COlveskArchiveRepProjApp::CreateTempDir() {
    m_strTempDir = zr::TempFolder::Create();
    return m_strTempDir;
}

void COlveskArchiveRepProjApp::RemoveTempDir() {
    zr::TempFolder::Remove(m_strTempDir);
}

void COlveskArchiveRepProjApp::DeleteDirContents(const QString& folder) {
    zr::TempFolder::DeleteContents(folder);
}

std::string COlveskArchiveRepProjApp::InstanceLockPath() {
    return "/tmp/{ZIP_REPAIR_TARNWICK_ZIP_REPAIR_MULTI_UTILITY_TOOL}.lock";
}
