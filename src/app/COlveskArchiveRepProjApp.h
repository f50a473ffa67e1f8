// The application object: the state shared by the pages and the workers, the start and the scratch folder.
#pragma once

#include "InstanceLock.h"
#include "RecoveredEntry.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <vector>

class QTreeWidget;

class COlveskArchiveRepProjApp {
public:
    COlveskArchiveRepProjApp();

    // Refuses a second instance with a message, otherwise runs the main page until Close ends it, with
    // archivePath filled in when one is given. Always 0.
    int InitInstance(zr::InstanceLock::State lockState, const QString& archivePath = QString());
    int ExitInstance();

    // The scratch folder "zipTmpOlv" in the user's temporary directory (TMPDIR, else /tmp).
    QString CreateTempDir();
    void RemoveTempDir();
    static void DeleteDirContents(const QString& folder);

    // The byte-by-byte scan of path into m_vecRecovered; false when the archive cannot be opened or read.
    bool ScanArchiveAdvanced(const QString& path);

    // Where the single-instance lock lives: machine-wide, shared by every user.
    static std::string InstanceLockPath();

    // 1 while a stoppable worker runs; a page sets 0 to ask it to stop. Single relaxed loads and stores only:
    // no other data is handed over through it.
    std::atomic<int> m_nRunning;
    QTreeWidget* m_pFileList;                       // the multiple-files page's list of archives, not owned
    std::vector<zr::RecoveredEntry> m_vecRecovered; // filled and read on the Advanced worker's thread
    int m_nInputMode;                               // 1 one archive, 2 several
    int m_nRecoveryMode;                            // 1 Standard Mode, 2 Advanced Mode
    QString m_strZipPath;                           // the one archive; empty in multiple mode
    std::int64_t m_nScanStart;                      // bounds handed to the Standard scan; 0 means the whole file
    std::int64_t m_nScanEnd;
    QString m_strTempDir; // the scratch folder, ending in '/'; empty until CreateTempDir
};

extern COlveskArchiveRepProjApp theApp;
