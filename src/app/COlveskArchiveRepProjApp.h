// The application object: the state shared by the pages and the workers, and the scratch folder.
#pragma once

#include "app/InputMode.h"
#include "app/ScanMode.h"
#include "platform/InstanceLock.h"
#include "scan/RecoveredEntries.h"

#include <QString>

#include <atomic>

class COlveskArchiveRepProjApp {
public:
    COlveskArchiveRepProjApp();

    // Refuses a second instance with a message, otherwise runs the main page until Close ends it, with
    // archivePath filled in when one is given. Always 0.
    // Defined with the program's start (src/program), the one layer that knows the main page.
    int InitInstance(zr::InstanceLock::State lockState, const QString& archivePath = QString());
    int ExitInstance();

    // The scratch folder "zipTmpOlv" in the user's temporary directory (TMPDIR, else /tmp).
    QString CreateTempDir();
    void RemoveTempDir();
    static void DeleteDirContents(const QString& folder);

    // Where the single-instance lock lives: machine-wide, shared by every user.
    static std::string InstanceLockPath();

    // 1 while a worker the user can see runs; a page sets 0 to ask it to stop. Written on the UI thread only,
    // read by the workers with single relaxed loads: no other data is handed over through it.
    std::atomic<int> m_nRunning;
    // The last Advanced scan's entries that a preview page lists, in file order. UI thread only: a worker scans
    // into a list of its own and hands it over on the UI thread.
    zr::RecoveredEntries m_vecRecovered;
    zr::InputMode m_nInputMode;
    zr::ScanMode m_nRecoveryMode;
    QString m_strZipPath; // the one archive; empty in multiple mode
    QString m_strTempDir; // the scratch folder, ending in '/'; empty until CreateTempDir
};

extern COlveskArchiveRepProjApp theApp;
