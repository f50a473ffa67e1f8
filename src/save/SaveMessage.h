// The one message at the end of a save: what was saved and where, what a stop kept, what failed. After several
// archives its height is bounded: the outcomes are counted, and only the first few failures are named.
#pragma once

#include "save/SaveJob.h"

#include <QHash>
#include <QString>

#include <vector>

namespace zr {

struct SaveMessage {
    QString text;
    // The one folder that holds what was written; empty when nothing was written or it went to several folders.
    // The message offers to open it unless it offers the summary.
    QString folderToOpen;
    // The summary of a run over several archives, which the message offers to open; empty when there is none.
    QString summaryToOpen;

    // Lists of archives (failures, wrong passwords) show this many and count the rest.
    static constexpr qsizetype kListedArchives = 5;
    // The map of the archive (the HTML report) offered with the folder; empty unless one archive's was written.
    QString mapToOpen;

    // texts: the save page's texts by name. archives: how many archives the job had; results holds those that
    // were started, in order. summaryReport: the summary of a run over several archives, if one was written;
    // summaryFolder: where it was to go (named when it could not be written there).
    static SaveMessage Compose(const QHash<QString, QString>& texts, recover::OutputForm mode, int archives,
                               const std::vector<SaveResult>& results, const QString& summaryReport = QString(),
                               const QString& summaryFolder = QString());
};

} // namespace zr
