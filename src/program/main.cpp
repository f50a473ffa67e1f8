// Starts the window program: the single-instance lock first, then the application object's start.
#include "app/COlveskArchiveRepProjApp.h"
#include "frame/WizardPage.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    const zr::InstanceLock lock(COlveskArchiveRepProjApp::InstanceLockPath());
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zip-repair"));
    QGuiApplication::setDesktopFileName(QStringLiteral("zip-repair"));
    // The program ends through Close, never because a page was hidden.
    QApplication::setQuitOnLastWindowClosed(false);
    theApp.InitInstance(lock.GetState());
    const int code = theApp.ExitInstance();
    if (zr::WizardPage::WorkersLeft()) {
        // A scan reads and writes nothing, so one still running is abandoned: the process ends now, without
        // tearing down what the scan's thread may still touch, and the lock goes with the process.
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
