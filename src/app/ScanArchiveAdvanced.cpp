// The application object's Advanced scan, kept apart so that only the programs that scan link the scanner.
#include "COlveskArchiveRepProjApp.h"

#include "AdvancedScan.h"

#include <QFile>

bool COlveskArchiveRepProjApp::ScanArchiveAdvanced(const QString& path) {
    return zr::ScanArchiveAdvanced(QFile::encodeName(path).toStdString(), m_vecRecovered);
}
