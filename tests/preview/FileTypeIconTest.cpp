// File-type icons are chosen by the entry's name alone: the type its extension gives, never the disk.
#include "platform/IconTheme.h"
#include "preview/CUseShGetFileInfo.h"
#include "preview/ResultListModel.h"
#include "preview/ScanEntryRows.h"
#include "preview/SmallImageList.h"
#include "scan/ScanEntryInfo.h"

#include <QDir>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QTest>

class FileTypeIconTest : public QObject {
    Q_OBJECT

private:
    // Looks up the theme icon for a MIME type and falls back to the type's generic icon name when
    // the specific one is missing; the tests compare icons by their names.
    static QIcon IconOfMime(const QString& mimeName) {
        const QMimeType type = QMimeDatabase().mimeTypeForName(mimeName);
        QIcon icon = QIcon::fromTheme(type.iconName());
        return icon.isNull() ? QIcon::fromTheme(type.genericIconName()) : icon;
    }

private Q_SLOTS:
    // The icon theme is prepared once, before every slot, so all tests see the same theme.
    void initTestCase() { zr::PrepareIconTheme(); }

    void iconFollowsTheExtension_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mime");
        QTest::newRow("text in a folder") << QStringLiteral("dir/readme.txt") << QStringLiteral("text/plain");
        // Backslashes separate folders just as '/' does; only the last part's extension counts.
        QTest::newRow("backslash folders") << QStringLiteral("dir\\sub\\notes.txt") << QStringLiteral("text/plain");
        // Upper-case extensions must resolve like lower-case ones.
        QTest::newRow("upper-case extension") << QStringLiteral("photos/IMG_001.JPG") << QStringLiteral("image/jpeg");
        // The two-part suffix wins: .tar.gz gives the compressed-tar type, not plain gzip.
        QTest::newRow("two-part extension")
            << QStringLiteral("src.tar.gz") << QStringLiteral("application/x-compressed-tar");
        // Dots earlier in the name are ignored; only the final extension decides the type.
        QTest::newRow("dots before the extension")
            << QStringLiteral("report.2023.01.pdf") << QStringLiteral("application/pdf");
    }

    void iconFollowsTheExtension() {
        QFETCH(QString, name);
        QFETCH(QString, mime);
        zr::CUseShGetFileInfo info;
        const QIcon expected = IconOfMime(mime);
        // Without a theme icon for the type the name comparison below would prove nothing, so the
        // test stops here.
        QVERIFY2(!expected.isNull(), "the icon theme knows the type");
        const int index = info.GetIconIndex(name);
        QVERIFY(index > 0); // 0 is the generic file icon
        // QIcon has no equality, so icons are compared by their theme names.
        QCOMPARE(info.GetSmallImageList()->Icon(index).name(), expected.name());
    }

    // A folder named like the entry lies in the current directory: looking at the disk would give a folder icon.
    void diskIsNeverConsulted() {
        QTemporaryDir dir;
        // A folder called readme.txt in the working directory means that a lookup which inspected
        // the disk would see a directory, not a text file.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("readme.txt/inner")));
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        zr::CUseShGetFileInfo info;
        const int index = info.GetIconIndex(QStringLiteral("readme.txt"));
        // The working directory is restored before any check, so a failing check cannot leave it
        // changed.
        QDir::setCurrent(previous);
        const QIcon text = IconOfMime(QStringLiteral("text/plain"));
        QVERIFY(!text.isNull());
        QCOMPARE(info.GetSmallImageList()->Icon(index).name(), text.name());
        // A path that exists nowhere yields the same index, because only the name is used.
        QCOMPARE(info.GetIconIndex(QStringLiteral("missing/nowhere/readme.txt")), index);
    }

    // Names with no usable type must still give an index inside the list, with an icon that is not
    // null.
    void everyNameGetsAnIcon_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("no extension") << QStringLiteral("Makefile");
        QTest::newRow("unknown extension") << QStringLiteral("a.zz9unknown");
        // A name ending in '/' has an empty last part.
        QTest::newRow("folder entry") << QStringLiteral("dir/");
        QTest::newRow("empty") << QString();
        QTest::newRow("only a dot") << QStringLiteral(".");
    }

    void everyNameGetsAnIcon() {
        QFETCH(QString, name);
        zr::CUseShGetFileInfo info;
        const int index = info.GetIconIndex(name);
        QVERIFY(index >= 0 && index < info.GetSmallImageList()->Count());
        QVERIFY(!info.GetSmallImageList()->Icon(index).isNull());
    }

    // Icons are cached per type: a second name of the same type, in another folder and another
    // case, reuses the index and adds nothing to the list.
    void typesShareOneIcon() {
        zr::CUseShGetFileInfo info;
        const int first = info.GetIconIndex(QStringLiteral("a.txt"));
        const int count = info.GetSmallImageList()->Count();
        QCOMPARE(info.GetIconIndex(QStringLiteral("other/b.TXT")), first);
        QCOMPARE(info.GetSmallImageList()->Count(), count);
    }

    void rowsShowTheirIcon() {
        zr::CUseShGetFileInfo info;
        zr::ResultListModel model;
        // The model and info share one image list, so the index stored for a row resolves to the
        // icon that info gave.
        model.SetImageList(info.GetSmallImageList());
        // With a FILENAME column only, column 0 carries both the name and its decoration.
        model.InsertColumn(QStringLiteral("FILENAME"));
        const int index = info.GetIconIndex(QStringLiteral("dir/readme.txt"));
        zr::ScanEntryRows rows;
        zr::ScanEntryInfo entry;
        entry.strFileName = u"dir/readme.txt";
        rows.Append(entry);
        model.SetRows(&rows);
        // The row is listed and published before it is read back through ItemImage and
        // DecorationRole.
        model.ListRows(1);
        model.Publish();
        QCOMPARE(model.ItemImage(0), index);
        const auto icon = model.data(model.index(0, 0), Qt::DecorationRole).value<QIcon>();
        QCOMPARE(icon.name(), info.GetSmallImageList()->Icon(index).name());
    }
};

QTEST_MAIN(FileTypeIconTest)
#include "FileTypeIconTest.moc"
