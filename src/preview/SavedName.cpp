// Saved names through the recovery engine's own name mapping.
#include "preview/SavedName.h"

#include "recover/EntryPathMapper.h"

#include <string>

namespace zr {

QString SavedName::Of(const QString& listName, int entryNumber, recover::OutputForm form) {
    // Every unit of the list's text is one stored byte (at most U+00FF).
    const QByteArray latin1 = listName.toLatin1();
    const std::string stored(latin1.constData(), static_cast<std::size_t>(latin1.size()));
    if (form == recover::OutputForm::RepairedArchive)
        return QString::fromStdString(recover::EntryPathMapper::DecodeName(stored, 0));
    const recover::MappedPath path = recover::EntryPathMapper::Map(stored, 0, entryNumber);
    std::string joined;
    for (const std::string& folder : path.directories)
        joined += folder + '/';
    return QString::fromStdString(joined + path.fileName);
}

} // namespace zr
