// The texts of the file list's rows, kept beside the list so that "is this path listed?" costs one look-up.
#pragma once

#include <QSet>
#include <QString>

namespace zr {

// Paths compare as whole strings with the ASCII letters A-Z folded to a-z and every other character as it
// stands: "/data/A.ZIP" is "/data/a.zip", "/data/Ä.zip" is not "/data/ä.zip", "/data/./a.zip" is not
// "/data/a.zip". The list keeps no two rows that compare equal, so a set of folded texts answers for it.
class FileListIndex {
public:
    bool Contains(const QString& path) const { return m_folded.contains(Fold(path)); }
    void Add(const QString& path) { m_folded.insert(Fold(path)); }
    void Remove(const QString& path) { m_folded.remove(Fold(path)); }
    void Clear() { m_folded.clear(); }
    qsizetype Size() const { return m_folded.size(); }

    static QString Fold(const QString& text);

private:
    QSet<QString> m_folded;
};

} // namespace zr
