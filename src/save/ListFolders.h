// The folders of a save over several archives into their own folders: which cannot take files, and the one
// folder above them all, where the summary of the run goes.
#pragma once

#include <QString>
#include <QStringList>

namespace zr {

class ListFolders {
public:
    // folders: each archive's folder, absolute, in list order (repeats allowed).
    explicit ListFolders(const QStringList& folders);

    // The folders, each named once in list order, that cannot take new files (missing, read-only, refused).
    QStringList Refused() const { return m_refused; }
    bool IsRefused(const QString& folder) const { return m_refused.contains(folder); }
    // The deepest folder that holds every one of them ("/" at least).
    QString Common() const { return m_common; }

    static QString CommonFolder(const QStringList& folders);

private:
    QStringList m_refused;
    QString m_common;
};

} // namespace zr
