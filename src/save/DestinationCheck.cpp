// The test a destination folder passes before anything is saved into it.
#include "save/DestinationCheck.h"

#include <QFile>
#include <QFileInfo>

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
    return DestinationProblem::None;
}

} // namespace zr
