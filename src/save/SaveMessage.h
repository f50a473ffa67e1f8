// The one message at the end of a save: what was saved and where, what a stop kept, what failed.
#pragma once

#include "save/SaveJob.h"

#include <QHash>
#include <QString>

#include <vector>

namespace zr {

struct SaveMessage {
    QString text;
    // The folder the user is offered to open; empty when nothing was written.
    QString folderToOpen;
    // The map of the archive (the HTML report) offered with the folder; empty unless one archive's was written.
    QString mapToOpen;

    // texts: the save page's texts by name. archives: how many archives the job had; results holds those that
    // were started, in order. summaryReport: the summary of a run over several archives, if one was written.
    static SaveMessage Compose(const QHash<QString, QString>& texts, recover::OutputForm mode, int archives,
                               const std::vector<SaveResult>& results, const QString& summaryReport = QString());
};

} // namespace zr
