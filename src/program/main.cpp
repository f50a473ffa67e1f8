// Starts the window program: --version and --help first (no display needed), then the single-instance lock, then
// the application object's start, with the archive named on the command line.
#include "Version.h"
#include "app/COlveskArchiveRepProjApp.h"
#include "frame/WizardPage.h"
#include "program/StartArguments.h"

#include <QApplication>
#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace {

QStringList ArgumentsOf(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QFile::decodeName(argv[i]));
    }
    return arguments;
}

} // namespace

int main(int argc, char* argv[]) {
    const zr::StartArguments early = zr::StartArguments::Parse(ArgumentsOf(argc, argv));
    if (early.action == zr::StartArguments::Action::Version) {
        std::printf("zip-repair %s\n", zr::build::kVersion);
        return 0;
    }
    if (early.action == zr::StartArguments::Action::Help) {
        std::fputs(zr::StartArguments::Usage().toLocal8Bit().constData(), stdout);
        return 0;
    }
    const zr::InstanceLock lock(COlveskArchiveRepProjApp::InstanceLockPath());
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zip-repair"));
    QApplication::setApplicationVersion(QString::fromLatin1(zr::build::kVersion));
    QGuiApplication::setDesktopFileName(QStringLiteral("zip-repair"));
    // Qt has taken its own options (-platform, -display, ...) out of the arguments by now.
    const zr::StartArguments start = zr::StartArguments::Parse(QApplication::arguments());
    if (start.action == zr::StartArguments::Action::UsageError) {
        std::fprintf(stderr, "zip-repair: %s\n\n%s", start.problem.toLocal8Bit().constData(),
                     zr::StartArguments::Usage().toLocal8Bit().constData());
        return 2;
    }
    // The program ends through Close, never because a page was hidden.
    QApplication::setQuitOnLastWindowClosed(false);
    theApp.InitInstance(lock.GetState(), start.archivePath);
    const int code = theApp.ExitInstance();
    if (zr::WizardPage::WorkersLeft()) {
        // A scan reads and writes nothing, so one still running is abandoned: the process ends now, without
        // tearing down what the scan's thread may still touch, and the lock goes with the process.
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
