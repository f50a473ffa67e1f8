// The scratch folder: where it is made, what the clean-up removes, and what it never touches.
#include "app/TempFolder.h"
#include "app/COlveskArchiveRepProjApp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Creates the parent folders first, so one call can write a file many levels down; a failed open
// fails the test and returns from this helper only.
void Write(const QString& path, const QByteArray& bytes = "data") {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Uses lstat, so a symbolic link counts as present even when its target is missing, and the check
// never follows a link into what it points at.
bool Exists(const QString& path) {
    struct stat st {};
    return lstat(QFile::encodeName(path).constData(), &st) == 0;
}

} // namespace

class TempFolderTest : public QObject {
    Q_OBJECT

    QTemporaryDir* m_pTmp = nullptr;
    QString m_folder; // <TMPDIR>/zipTmpOlv

private Q_SLOTS:
    // Each test gets a fresh temporary folder with TMPDIR set to it, so an app object made
    // afterwards puts zipTmpOlv inside it and no test sees another's leftovers.
    void init() {
        m_pTmp = new QTemporaryDir;
        QVERIFY(m_pTmp->isValid());
        qputenv("TMPDIR", QFile::encodeName(m_pTmp->path()));
        m_folder = m_pTmp->path() + QStringLiteral("/zipTmpOlv");
    }
    void cleanup() {
        // Gives the owner write permission over the whole tree before deleting it, so entries a
        // test made read-only cannot stop the removal.
        QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+w"), m_pTmp->path()});
        delete m_pTmp;
    }

    void createMakesAPrivateFolderInTmpdirEndingInASlash() {
        COlveskArchiveRepProjApp app;
        const QString path = app.CreateTempDir();
        QCOMPARE(path, m_folder + u'/');
        QCOMPARE(app.m_strTempDir, path);
        struct stat st {};
        QCOMPARE(stat(QFile::encodeName(m_folder).constData(), &st), 0);
        // Only the owner may read, write or enter the folder: the mode bits masked with 0777 must
        // be exactly 0700.
        QCOMPARE(st.st_mode & 0777, 0700u);
    }

    void folderLeftByAnEarlierRunIsUntouchedUntilThisRunMadeIt() {
        Write(m_folder + QStringLiteral("/old.txt"));
        COlveskArchiveRepProjApp app;
        app.RemoveTempDir(); // nothing made yet in this run: the path is empty
        QVERIFY(Exists(m_folder + QStringLiteral("/old.txt")));
        app.CreateTempDir(); // reused with its contents
        QVERIFY(Exists(m_folder + QStringLiteral("/old.txt")));
        // Once this run has made the folder, clean-up takes away the folder itself, the earlier
        // file included.
        app.RemoveTempDir();
        QVERIFY(!Exists(m_folder));
        QCOMPARE(app.m_strTempDir, m_folder + u'/'); // kept for the next clean-up
    }

    void nestedTreeWithHiddenFilesIsRemovedCompletely() {
        COlveskArchiveRepProjApp app;
        app.CreateTempDir();
        QString deep = m_folder;
        // Twenty nested levels, each holding a plain file and a dot file; together with the empty
        // folders below, none of it may survive, not even the top folder.
        for (int level = 0; level < 20; ++level) {
            deep += QStringLiteral("/d%1").arg(level);
            Write(deep + QStringLiteral("/f.bin"));
            Write(deep + QStringLiteral("/.hidden"));
        }
        QDir().mkpath(m_folder + QStringLiteral("/empty/also-empty"));
        app.RemoveTempDir();
        QVERIFY(!Exists(m_folder));
    }

    void readOnlyFileSurvivesWithItsFoldersUntilTheNextCleanUp() {
        COlveskArchiveRepProjApp app;
        app.CreateTempDir();
        const QString kept = m_folder + QStringLiteral("/sub/inner/locked.txt");
        Write(kept);
        Write(m_folder + QStringLiteral("/sub/gone.txt"));
        Write(m_folder + QStringLiteral("/other/gone.txt"));
        // With the file read-only, clean-up keeps it and its folders sub and inner, yet still
        // removes the writable file beside them and the whole other branch.
        QVERIFY(chmod(QFile::encodeName(kept).constData(), 0444) == 0);
        app.RemoveTempDir();
        QVERIFY(Exists(kept));
        QVERIFY(!Exists(m_folder + QStringLiteral("/sub/gone.txt")));
        QVERIFY(!Exists(m_folder + QStringLiteral("/other")));

        // Made writable again, the file goes on the next clean-up, which still knows the path from
        // the first one.
        QVERIFY(chmod(QFile::encodeName(kept).constData(), 0644) == 0);
        app.RemoveTempDir();
        QVERIFY(!Exists(m_folder));
    }

    void linksInsideAreRemovedAsLinksNeverFollowed() {
        const QString outside = m_pTmp->path() + QStringLiteral("/outside");
        Write(outside + QStringLiteral("/precious.txt"));
        COlveskArchiveRepProjApp app;
        app.CreateTempDir();
        // A link to a folder, a link to a file and a dangling link: each must go as an entry while
        // the folder and file they point to stay.
        QVERIFY(QFile::link(outside, m_folder + QStringLiteral("/dirlink")));
        QVERIFY(QFile::link(outside + QStringLiteral("/precious.txt"), m_folder + QStringLiteral("/filelink")));
        QVERIFY(QFile::link(m_pTmp->path() + QStringLiteral("/nowhere"), m_folder + QStringLiteral("/dangling")));
        app.RemoveTempDir();
        QVERIFY(!Exists(m_folder));
        QVERIFY(Exists(outside + QStringLiteral("/precious.txt")));
    }

    // Someone planted zipTmpOlv as a link to a folder of the user: the clean-up must not empty the target.
    void folderThatIsALinkIsNeitherUsedNorEmptied() {
        const QString victim = m_pTmp->path() + QStringLiteral("/victim");
        Write(victim + QStringLiteral("/precious.txt"));
        // The link is in place before the app runs, so CreateTempDir meets it at the path it
        // wants.
        QVERIFY(QFile::link(victim, m_folder));
        COlveskArchiveRepProjApp app;
        app.CreateTempDir();
        app.RemoveTempDir();
        QVERIFY(Exists(victim + QStringLiteral("/precious.txt")));
        // The link itself survives, so neither creating nor cleaning up replaced or removed it.
        QVERIFY(QFileInfo(m_folder).isSymLink());
        // Asked directly to empty the linked path, the lower-level routine must still leave the
        // target's contents alone.
        zr::TempFolder::DeleteContents(m_folder + u'/');
        QVERIFY(Exists(victim + QStringLiteral("/precious.txt")));
    }

    void folderOfAnotherUserIsLeftAlone() {
        // Handing the folder to another owner needs the effective user to be root, so the test is
        // skipped otherwise.
        if (geteuid() != 0) {
            QSKIP("needs root to give the folder to another user");
        }
        Write(m_folder + QStringLiteral("/theirs.txt"));
        // Gives the folder to another user and group; the app must then neither empty nor remove
        // it.
        QVERIFY(chown(QFile::encodeName(m_folder).constData(), 65534, 65534) == 0);
        COlveskArchiveRepProjApp app;
        app.CreateTempDir();
        app.RemoveTempDir();
        QVERIFY(Exists(m_folder + QStringLiteral("/theirs.txt")));
    }

    void folderWithOrWithoutTrailingSlashIsEmptiedAlike_data() {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("no slash") << QString();
        QTest::newRow("slash") << QStringLiteral("/");
        QTest::newRow("slashes") << QStringLiteral("//");
    }
    void folderWithOrWithoutTrailingSlashIsEmptiedAlike() {
        QFETCH(QString, suffix);
        Write(m_folder + QStringLiteral("/a/b.txt"));
        // The folder must be emptied but kept, whatever the trailing slashes; the emptiness check
        // counts hidden and system entries too, so nothing may remain.
        COlveskArchiveRepProjApp::DeleteDirContents(m_folder + suffix);
        QVERIFY(Exists(m_folder));
        QVERIFY(QDir(m_folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    }
};

QTEST_MAIN(TempFolderTest)
#include "TempFolderTest.moc"
