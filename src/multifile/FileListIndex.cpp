// The texts of the file list's rows, ASCII letters folded.
#include "multifile/FileListIndex.h"

namespace zr {

QString FileListIndex::Fold(const QString& text) {
    QString folded = text;
    for (QChar& c : folded) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() - u'A' + u'a');
    }
    return folded;
}

} // namespace zr
