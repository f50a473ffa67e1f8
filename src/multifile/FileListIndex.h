// The files of the list's rows, kept beside the list so that "is this file listed?" costs one look-up.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>

namespace zr {

// A file is known by what it is, not by how its path is spelt: its device and inode, so that "/data/./a.zip", a
// link to it and, on a file system that folds letter case, "/data/A.ZIP" are the "/data/a.zip" listed, while on
// one that tells case apart "/data/A.ZIP" is another file. A path that names nothing is known by its text.
class FileListIndex {
public:
    bool Contains(const QString& path) const { return m_identities.contains(Identity(path)); }
    void Add(const QString& path);
    // Removes the row of this text; its file may have gone meanwhile, so it goes by what was listed.
    void Remove(const QString& path);
    void Clear();
    qsizetype Size() const { return m_identities.size(); }

    static QString Identity(const QString& path);

private:
    QSet<QString> m_identities;
    QHash<QString, QString> m_byRow; // row text to identity
};

} // namespace zr
