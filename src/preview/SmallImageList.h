// The process's one list of small file-type icons, one per type; index 0 is the generic file icon.
#pragma once

#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>

class QMimeType;

namespace zr {

class SmallImageList {
public:
    // The shared list; used on the UI thread only.
    static SmallImageList& Instance();

    // The index of the icon for files with this extension (".txt", ".tar.gz", or empty for none), by the
    // type the extension alone gives; the type and its icon are looked up once.
    int IndexOfExtension(const QString& extension);
    // A null icon for an index outside the list.
    QIcon Icon(int index) const;
    int Count() const { return static_cast<int>(m_icons.size()); }

private:
    SmallImageList();
    int IndexOfType(const QMimeType& type);

    QList<QIcon> m_icons;
    QHash<QString, int> m_indexOfType;
    QHash<QString, int> m_indexOfExtension;
};

} // namespace zr
