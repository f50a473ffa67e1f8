// The files of the list's rows, by device and inode.
#include "multifile/FileListIndex.h"

#include <QFile>

#include <sys/stat.h>

namespace zr {

// Identities of files begin with a character no path text begins with here, so the two kinds never meet.
QString FileListIndex::Identity(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("path:") + path;
    return QStringLiteral("file:%1:%2")
        .arg(static_cast<qulonglong>(info.st_dev))
        .arg(static_cast<qulonglong>(info.st_ino));
}

void FileListIndex::Add(const QString& path) {
    const QString identity = Identity(path);
    m_identities.insert(identity);
    m_byRow.insert(path, identity);
}

void FileListIndex::Remove(const QString& path) {
    const auto row = m_byRow.constFind(path);
    if (row == m_byRow.constEnd())
        return;
    m_identities.remove(*row);
    m_byRow.erase(row);
}

void FileListIndex::Clear() {
    m_identities.clear();
    m_byRow.clear();
}

} // namespace zr
