// Starts the window program: the single-instance lock first, then the application object's start.
#include "COlveskArchiveRepProjApp.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    const zr::InstanceLock lock(COlveskArchiveRepProjApp::InstanceLockPath());
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zip-repair"));
    QGuiApplication::setDesktopFileName(QStringLiteral("zip-repair"));
    // The program ends through Close, never because a page was hidden.
    QApplication::setQuitOnLastWindowClosed(false);
    theApp.InitInstance(lock.GetState());
    return theApp.ExitInstance();
}
