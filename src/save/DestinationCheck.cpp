// The test a destination folder passes before anything is saved into it.
#include "save/DestinationCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdlib.h>
#include <unistd.h>

namespace zr {

DestinationProblem CheckDestination(const QString& folder) {
    if (folder.trimmed().isEmpty())
        return DestinationProblem::Empty;
    if (!QFileInfo(folder).isDir())
        return DestinationProblem::NotFolder;
    // access() also answers for root on a read-only file system or an immutable folder.
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
        return DestinationProblem::NotWritable;
    // Some file systems (/proc, /sys) pass that test and still refuse every new file: only a file made there tells.
    QByteArray probe = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".zip-repair-probe-XXXXXX")));
    const int fd = ::mkstemp(probe.data());
    if (fd < 0)
        return DestinationProblem::NotWritable;
    ::close(fd);
    ::unlink(probe.constData());
    return DestinationProblem::None;
}

} // namespace zr
