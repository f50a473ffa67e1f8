// The small icon of a file type for a name, decided by the name alone: the file is never looked for.
#include "preview/CUseShGetFileInfo.h"

#include "preview/SmallImageList.h"

#include <algorithm>

namespace zr {

namespace {

// The last two suffixes of the name's last part (".txt", ".tar.gz"), enough for every type pattern of
// the MIME database that names an extension; empty when the name has none.
QString ExtensionOf(const QString& name) {
    // Entry names may use either separator.
    const qsizetype fileStart = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1;
    const qsizetype lastDot = name.lastIndexOf(u'.');
    if (lastDot < fileStart)
        return {};
    const qsizetype previousDot = lastDot > fileStart ? name.lastIndexOf(u'.', lastDot - 1) : -1;
    return name.mid(previousDot >= fileStart ? previousDot : lastDot);
}

} // namespace

SmallImageList* CUseShGetFileInfo::GetSmallImageList() const {
    return &SmallImageList::Instance();
}

int CUseShGetFileInfo::GetIconIndex(const QString& name) const {
    return SmallImageList::Instance().IndexOfExtension(ExtensionOf(name));
}

} // namespace zr
