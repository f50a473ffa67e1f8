// Makes the freedesktop icon theme reachable wherever the program runs.
#include "platform/IconTheme.h"

#include <QIcon>
#include <QStandardPaths>

namespace zr {

void PrepareIconTheme() {
    static bool prepared = false;
    if (prepared) {
        return;
    }
    // Set before the work is done, so every later call returns at once.
    prepared = true;
    QStringList paths = QIcon::themeSearchPaths();
    const QStringList found = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                        QStandardPaths::LocateDirectory);
    // Found folders go after the existing paths, so the configured ones are still searched first;
    // folders already listed are skipped.
    for (const QString& path : found) {
        if (!paths.contains(path)) {
            paths << path;
        }
    }
    QIcon::setThemeSearchPaths(paths);
    // A null result for this common icon means no theme answers, so Adwaita is named instead.
    if (QIcon::fromTheme(QStringLiteral("text-x-generic")).isNull()) {
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    }
}

} // namespace zr
