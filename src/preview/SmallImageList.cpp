// The process's one list of small file-type icons, one per type; index 0 is the generic file icon.
#include "preview/SmallImageList.h"

#include "platform/IconTheme.h"

#include <QApplication>
#include <QMimeDatabase>
#include <QMimeType>
#include <QStyle>

namespace zr {

namespace {

QIcon IconOfType(const QMimeType& type) {
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(type.genericIconName());
    return icon;
}

} // namespace

SmallImageList& SmallImageList::Instance() {
    static SmallImageList list;
    return list;
}

SmallImageList::SmallImageList() {
    PrepareIconTheme(); // offscreen or on a bare X server no theme is set up by itself
    m_icons.append(QApplication::style()->standardIcon(QStyle::SP_FileIcon));
}

int SmallImageList::IndexOfExtension(const QString& extension) {
    const auto known = m_indexOfExtension.constFind(extension);
    if (known != m_indexOfExtension.cend())
        return known.value();
    // MatchExtension: the name's pattern only; the made-up name is never looked for on disk.
    const QMimeType type =
        QMimeDatabase().mimeTypeForFile(QStringLiteral("x") + extension, QMimeDatabase::MatchExtension);
    const int index = IndexOfType(type);
    m_indexOfExtension.insert(extension, index);
    return index;
}

int SmallImageList::IndexOfType(const QMimeType& type) {
    const auto known = m_indexOfType.constFind(type.name());
    if (known != m_indexOfType.cend())
        return known.value();
    const QIcon icon = IconOfType(type);
    int index = 0;
    if (!icon.isNull()) {
        index = Count();
        m_icons.append(icon);
    }
    m_indexOfType.insert(type.name(), index);
    return index;
}

QIcon SmallImageList::Icon(int index) const {
    return index >= 0 && index < Count() ? m_icons[index] : QIcon();
}

} // namespace zr
