// The folders of a save over several archives.
#include "save/ListFolders.h"

#include "save/DestinationCheck.h"

#include <QDir>
#include <QSet>

namespace zr {

// Each folder is checked once however often it repeats, so a refused folder appears in m_refused
// only once, at its first place in the list; the common folder is worked out from the full list
// before any check.
ListFolders::ListFolders(const QStringList& folders) : m_common(CommonFolder(folders)) {
    QSet<QString> seen;
    for (const QString& folder : folders) {
        if (seen.contains(folder))
            continue;
        seen.insert(folder);
        if (CheckDestination(folder) != DestinationProblem::None)
            m_refused << folder;
    }
}

// Compared by whole names: "/data/ab" and "/data/abc" share "/data", not "/data/ab".
QString ListFolders::CommonFolder(const QStringList& folders) {
    if (folders.isEmpty())
        return {};
    QStringList common = QDir::cleanPath(folders.front()).split(u'/');
    for (const QString& folder : folders) {
        const QStringList parts = QDir::cleanPath(folder).split(u'/');
        qsizetype same = 0;
        while (same < common.size() && same < parts.size() && common[same] == parts[same])
            ++same;
        common.resize(same);
    }
    // An absolute path splits with an empty first part: "/a/b" and "/c" keep only [""], which
    // joins to an empty string, and that empty result becomes "/".
    const QString joined = common.join(u'/');
    return joined.isEmpty() ? QStringLiteral("/") : joined;
}

} // namespace zr
