// Archives for the save tests, zipped by Python's zipfile from known originals and then damaged, and a folder
// that cannot be written into.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace test {

class SaveTestArchives {
public:
    // Makes every archive in a folder of its own under folder.
    explicit SaveTestArchives(const QString& folder) : m_folder(folder) {}

    // "road.zip": a.txt, dir/b.bin, docs/c.txt, docs/d.txt deflated, without its central directory; the
    // entries named in corrupt have bytes flipped in the middle of their data.
    QString Road(const QStringList& corrupt = {});
    QStringList RoadNames() const { return m_roadNames; }
    // The bytes of an entry of the archives made so far.
    QByteArray Original(const QString& name) const { return m_originals.value(name); }
    // "large.zip": a-first.txt, then big.bin of 16 MiB of random bytes, stored, without its central directory.
    QString Large();
    // "many.zip": count small stored entries, without its central directory.
    QString ManySmall(int count);

    // name zipped from files (name to bytes) with make_test_zip.py's options, in a folder of its own.
    QString Zip(const QString& name, const QMap<QString, QByteArray>& files, const QStringList& options);

    static QByteArray Read(const QString& path);
    static bool Write(const QString& path, const QByteArray& bytes);
    // unzip -t's exit status: 0 when every entry tests good.
    static int UnzipTest(const QString& archive);
    // The entry names unzip lists.
    static QStringList UnzipNames(const QString& archive);

private:
    QString m_folder;
    int m_nArchives = 0;
    QStringList m_roadNames;
    QMap<QString, QByteArray> m_originals;
};

// A folder that this user cannot create files in, for as long as the object lives: read-only permissions, and
// for root, who passes those, the immutable attribute where the file system has it.
class LockedFolder {
public:
    explicit LockedFolder(const QString& path);
    ~LockedFolder();
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;

    bool IsLocked() const;

private:
    bool SetImmutable(bool on) const;

    QString m_path;
    bool m_bImmutable = false;
};

} // namespace test
