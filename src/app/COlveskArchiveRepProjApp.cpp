// The application object: the state shared by the pages and the workers, and the scratch folder.
#include "app/COlveskArchiveRepProjApp.h"

#include "app/TempFolder.h"

COlveskArchiveRepProjApp theApp;

COlveskArchiveRepProjApp::COlveskArchiveRepProjApp()
    : m_nRunning(0), m_nInputMode(zr::InputMode::None), m_nRecoveryMode(zr::ScanMode::None) {}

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
