// The window program's command line: which action each line asks for, and the archive path it fills in.
#include "program/StartArguments.h"

#include <QDir>
#include <QTest>

using Action = zr::StartArguments::Action;
// Lets Action serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Action)

class StartArgumentsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parse_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("problem");
        // Relative paths are expected to be made absolute against the current directory, read once
        // here, so the working directory must not change before parse runs.
        const QString here = QDir::currentPath();
        QTest::newRow("nothing") << QStringList{} << Action::Start << QString() << QString();
        QTest::newRow("absolute path") << QStringList{QStringLiteral("/d/a b.zip")} << Action::Start
                                       << QStringLiteral("/d/a b.zip") << QString();
        QTest::newRow("relative path") << QStringList{QStringLiteral("sub/a.zip")} << Action::Start
                                       << here + QStringLiteral("/sub/a.zip") << QString();
        // An empty argument counts as no archive rather than a path to resolve.
        QTest::newRow("empty path") << QStringList{QString()} << Action::Start << QString() << QString();
        // After --, an argument starting with a dash is taken as a relative path.
        QTest::newRow("dash path after --") << QStringList{QStringLiteral("--"), QStringLiteral("-a.zip")}
                                            << Action::Start << here + QStringLiteral("/-a.zip") << QString();
        QTest::newRow("version") << QStringList{QStringLiteral("--version")} << Action::Version << QString()
                                 << QString();
        // A later --version drops the archive already given.
        QTest::newRow("version after a path") << QStringList{QStringLiteral("a.zip"), QStringLiteral("--version")}
                                              << Action::Version << QString() << QString();
        QTest::newRow("help") << QStringList{QStringLiteral("-h")} << Action::Help << QString() << QString();
        // --help decides the action even when an unknown option and --version come before it, and
        // no problem is reported.
        QTest::newRow("help wins") << QStringList{QStringLiteral("--bad"), QStringLiteral("--version"),
                                                  QStringLiteral("--help")}
                                   << Action::Help << QString() << QString();
        // An unknown option makes the line an error even with a valid archive after it, and no
        // path is kept.
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--bad"), QStringLiteral("a.zip")}
                                        << Action::UsageError << QString() << QStringLiteral("unknown option '--bad'");
        QTest::newRow("two archives") << QStringList{QStringLiteral("a.zip"), QStringLiteral("b.zip")}
                                      << Action::UsageError << QString() << QStringLiteral("give at most one archive");
    }
    void parse() {
        QFETCH(QStringList, arguments);
        QFETCH(Action, action);
        QFETCH(QString, path);
        QFETCH(QString, problem);
        // Parse gets the list as a program receives it, with the program name first.
        arguments.prepend(QStringLiteral("zip-repair"));
        const zr::StartArguments parsed = zr::StartArguments::Parse(arguments);
        QCOMPARE(parsed.action, action);
        QCOMPARE(parsed.archivePath, path);
        QCOMPARE(parsed.problem, problem);
    }
};

// Parsing needs no application object, so the test runs without one.
QTEST_APPLESS_MAIN(StartArgumentsTest)
#include "StartArgumentsTest.moc"
