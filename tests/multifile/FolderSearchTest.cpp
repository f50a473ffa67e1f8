// The folder walk and the list's duplicate test on their own: the walk against a plain recursive reference on
// real trees, links and folders that cannot be read; the comparison of listed paths.
#include "multifile/FolderSearch.h"
#include "multifile/FileListIndex.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

namespace {

// The obvious recursive walk: readdir order, depth first, no links to folders followed.
void ReferenceWalk(const std::string& folder, std::vector<std::string>& found) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = folder + "/" + name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0)
            continue;
        if (S_ISDIR(info.st_mode))
            ReferenceWalk(path, found);
        else if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                 (zr::FolderSearch::HasExtension(name, "zip") || zr::FolderSearch::IsFirstVolume(name, "zip")))
            found.push_back(path);
    }
    ::closedir(dir);
}

std::vector<std::string> Walk(const QString& folder, int running = 1) {
    const std::atomic<int> flag(running);
    std::vector<std::string> found;
    zr::FolderSearch(flag).Run(QFile::encodeName(folder).toStdString(), "zip", found);
    return found;
}

bool Touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

QStringList Names(const std::vector<std::string>& paths, const QString& root) {
    QStringList names;
    for (const std::string& path : paths)
        names << QString::fromStdString(path).mid(root.size() + 1);
    return names;
}

} // namespace

class FolderSearchTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void extensionTestFoldsAsciiOnly_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");
        QTest::newRow("lower") << "a.zip" << true;
        QTest::newRow("upper") << "a.ZIP" << true;
        QTest::newRow("mixed") << "b.ZiP" << true;
        QTest::newRow("nothing before the dot") << ".zip" << true;
        QTest::newRow("two dots") << "a.b.zip" << true;
        QTest::newRow("later extension") << "a.zip.bak" << false;
        QTest::newRow("longer extension") << "a.zipx" << false;
        QTest::newRow("no dot") << "zip" << false;
        QTest::newRow("ends in a dot") << "a.zip." << false;
        QTest::newRow("dotless i") << QString::fromUtf8("a.z\xc4\xb1p") << false;
    }
    void extensionTestFoldsAsciiOnly() {
        QFETCH(QString, name);
        QFETCH(bool, matches);
        QCOMPARE(zr::FolderSearch::HasExtension(name.toStdString(), "zip"), matches);
    }

    void aSetIsListedOnceByItsZipOrFirstVolume() {
        QTemporaryDir root;
        for (const char* name : {"set.z01", "set.z02", "set.zip", "vol.zip.001", "vol.zip.002", "VOL2.ZIP.001",
                                 "vol3.zip.0001", "other.001"})
            QVERIFY(Touch(root.path() + QLatin1Char('/') + QLatin1String(name)));
        QStringList found = Names(Walk(root.path()), root.path());
        found.sort();
        QCOMPARE(found, (QStringList{QStringLiteral("VOL2.ZIP.001"), QStringLiteral("set.zip"),
                                     QStringLiteral("vol.zip.001")}));
    }

    void joinNeverDoublesTheSeparator() {
        QCOMPARE(zr::FolderSearch::Join("/", "a.zip"), std::string("/a.zip"));
        QCOMPARE(zr::FolderSearch::Join("/data", "a.zip"), std::string("/data/a.zip"));
        QCOMPARE(zr::FolderSearch::Join("/data/", "a.zip"), std::string("/data/a.zip"));
    }

    // Files are listed by what they are: another spelling of the same file or a link to it is listed; a name that
    // differs only in letter case is another file on this (case-sensitive) file system. Names of nothing compare
    // as text.
    void listedFilesCompareByIdentity_data() {
        QTest::addColumn<QString>("listed");
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<bool>("equal");
        QTest::newRow("same path") << "a.zip"
                                   << "a.zip" << true;
        QTest::newRow("letter case, two files") << "a.zip"
                                                << "A.ZIP" << false;
        QTest::newRow("dot segment") << "a.zip"
                                     << "./a.zip" << true;
        QTest::newRow("doubled separator") << "a.zip"
                                           << "/a.zip" << true;
        QTest::newRow("symbolic link") << "a.zip"
                                       << "link.zip" << true;
        QTest::newRow("hard link") << "a.zip"
                                   << "hard.zip" << true;
        QTest::newRow("another file") << "a.zip"
                                      << "b.zip" << false;
        QTest::newRow("missing, same text") << "gone.zip"
                                            << "gone.zip" << true;
        QTest::newRow("missing, letter case") << "gone.zip"
                                              << "GONE.ZIP" << false;
    }
    void listedFilesCompareByIdentity() {
        QFETCH(QString, listed);
        QFETCH(QString, candidate);
        QFETCH(bool, equal);
        QTemporaryDir dir;
        const QString root = dir.path() + u'/';
        for (const char* name : {"a.zip", "A.ZIP", "b.zip"})
            QVERIFY(Touch(root + QLatin1String(name)));
        QVERIFY(QFile::link(root + QStringLiteral("a.zip"), root + QStringLiteral("link.zip")));
        QCOMPARE(::link(QFile::encodeName(root + QStringLiteral("a.zip")).constData(),
                        QFile::encodeName(root + QStringLiteral("hard.zip")).constData()),
                 0);
        zr::FileListIndex index;
        index.Add(root + listed);
        QCOMPARE(index.Contains(root + candidate), equal);
        // Removal goes by the row's text, also once its file has gone.
        QFile::remove(root + listed);
        index.Remove(root + listed);
        QVERIFY(!index.Contains(root + listed));
        QCOMPARE(index.Size(), 0);
    }

    // Hidden files and folders count; a subfolder's files stand where the subfolder was met.
    void walkFollowsTheFileSystemOrderDepthFirst() {
        QTemporaryDir dir;
        const QString root = dir.path();
        for (const char* name : {"a.zip", "c.zip.bak", ".zip", "zip", "x.zipx", "sub/b.ZIP", "sub/deeper/d.zip",
                                 ".hidden/e.zip", "f.Zip", "sub/g.txt", "z/y/x/w.zip"})
            QVERIFY(Touch(root + u'/' + QLatin1String(name)));
        QVERIFY(QDir(root).mkpath(QStringLiteral("empty.zip"))); // a folder, however named, is no file
        std::vector<std::string> expected;
        ReferenceWalk(root.toStdString(), expected);
        const std::vector<std::string> found = Walk(root);
        QCOMPARE(Names(found, root), Names(expected, root));
        QCOMPARE(found.size(), std::size_t{7});
    }

    // A link to an ancestor would never end; a link to a file is that file; a dangling link is nothing.
    void linksToFoldersAreNotFollowed() {
        QTemporaryDir dir;
        const QString root = dir.path() + QStringLiteral("/tree");
        const QString outside = dir.path() + QStringLiteral("/outside");
        QVERIFY(Touch(root + QStringLiteral("/sub/a.zip")));
        QVERIFY(Touch(outside + QStringLiteral("/real.zip")));
        QVERIFY(QFile::link(root, root + QStringLiteral("/sub/loop")));
        QVERIFY(QFile::link(outside, root + QStringLiteral("/elsewhere.zip")));
        QVERIFY(QFile::link(outside + QStringLiteral("/real.zip"), root + QStringLiteral("/linked.zip")));
        QVERIFY(QFile::link(outside + QStringLiteral("/gone.zip"), root + QStringLiteral("/dangling.zip")));
        QStringList names = Names(Walk(root), root);
        names.sort();
        QCOMPARE(names, (QStringList{QStringLiteral("linked.zip"), QStringLiteral("sub/a.zip")}));
    }

    // A folder whose path is longer than the system takes cannot be opened, even by root; one without read
    // permission cannot be read by anyone else. Both contribute nothing, and the walk goes on.
    void foldersThatCannotBeReadContributeNothing() {
        QTemporaryDir dir;
        const QString root = dir.path();
        QVERIFY(Touch(root + QStringLiteral("/a/first.zip")));
        QVERIFY(Touch(root + QStringLiteral("/z/last.zip")));
        const std::string component(200, 'd');
        int fd = ::open(QFile::encodeName(root + QStringLiteral("/a")).constData(), O_DIRECTORY | O_RDONLY);
        QVERIFY(fd >= 0);
        for (int level = 0; level < 25; ++level) { // about 5000 bytes of path below "a"
            QCOMPARE(::mkdirat(fd, component.c_str(), 0700), 0);
            const int child = ::openat(fd, component.c_str(), O_DIRECTORY | O_RDONLY);
            ::close(fd);
            fd = child;
            QVERIFY(fd >= 0);
        }
        QCOMPARE(::close(::openat(fd, "deep.zip", O_CREAT | O_WRONLY, 0600)) == 0, true);
        ::close(fd);
        const QString locked = root + QStringLiteral("/locked");
        QVERIFY(Touch(locked + QStringLiteral("/hidden.zip")));
        QVERIFY(QFile::setPermissions(locked, QFileDevice::Permissions()));
        QStringList names = Names(Walk(root), root);
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcess::execute(QStringLiteral("rm"),
                          {QStringLiteral("-rf"), root + QStringLiteral("/a")}); // too deep for Qt
        names.sort();
        QStringList expected{QStringLiteral("a/first.zip"), QStringLiteral("z/last.zip")};
        if (::geteuid() == 0)
            expected.insert(1, QStringLiteral("locked/hidden.zip")); // root reads it anyway
        QCOMPARE(names, expected);
    }

    void stopRequestEndsTheWalk() {
        QTemporaryDir dir;
        QVERIFY(Touch(dir.path() + QStringLiteral("/a.zip")));
        QVERIFY(Walk(dir.path(), 0).empty());
    }
};

QTEST_MAIN(FolderSearchTest)
#include "FolderSearchTest.moc"
