// The real desktop's message box (styles, answers, check box) and its conversions of filters and addresses.
#include "platform/QtDesktop.h"
#include "platform/MessageBoxCodes.h"
#include "platform/testing/ModalDialogDriver.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

class QtDesktopTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the style bits passed in, the button the driver presses, the buttons the box
    // must show and the code MessageBox must return.
    void boxShowsTheStyleAndReturnsTheButton_data() {
        QTest::addColumn<unsigned>("style");
        QTest::addColumn<QString>("press");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<int>("result");
        const QStringList ok{QStringLiteral("OK")};
        const QStringList yesNo{QStringLiteral("Yes"), QStringLiteral("No")};
        QTest::newRow("64 notice") << (zr::MB_ICONINFORMATION) << QStringLiteral("OK") << ok << zr::IDOK;
        QTest::newRow("36 yes") << (zr::MB_YESNO | zr::MB_ICONQUESTION) << QStringLiteral("Yes") << yesNo << zr::IDYES;
        QTest::newRow("36 no") << (zr::MB_YESNO | zr::MB_ICONQUESTION) << QStringLiteral("No") << yesNo << zr::IDNO;
        // An information icon with MB_YESNO still shows Yes and No; the buttons come from the
        // button bits, not from the icon.
        QTest::newRow("68 yes") << (zr::MB_YESNO | zr::MB_ICONINFORMATION) << QStringLiteral("Yes") << yesNo
                                << zr::IDYES;
    }
    void boxShowsTheStyleAndReturnsTheButton() {
        QFETCH(unsigned, style);
        QFETCH(QString, press);
        QFETCH(QStringList, buttons);
        QFETCH(int, result);
        // The driver answers the modal box by pressing the button with this text and records what
        // the box showed.
        zr::ModalDialogDriver driver(press);
        zr::QtDesktop desktop;
        // The request lists parent, text, caption, style and check-box label; the empty label
        // gives a box without a check box.
        const zr::MessageBoxAnswer answer =
            desktop.MessageBox({nullptr, QStringLiteral("Proceed?"), QStringLiteral("Caption"), style, {}});
        QCOMPARE(answer.button, result);
        QCOMPARE(driver.Texts(), QStringList{QStringLiteral("Proceed?")});
        // Button order depends on the platform's layout, so both lists are sorted before they are
        // compared.
        QStringList seen = driver.ButtonTexts();
        seen.sort();
        buttons.sort();
        QCOMPARE(seen, buttons);
    }

    // A short text does not make the box narrower than its caption.
    void boxIsWideEnoughForItsCaption() {
        zr::ModalDialogDriver driver(QStringLiteral("OK"));
        const QString caption = QStringLiteral("Olvesk Zip Repair(Demo) v22.0");
        zr::QtDesktop().MessageBox({nullptr, QStringLiteral("Done."), caption, zr::MB_ICONINFORMATION, {}});
        QFont bold = QApplication::font();
        bold.setBold(true);
        // The text "Done." alone would give a narrow box, so a width beyond the caption's bold
        // advance plus 100 can only come from sizing to the caption.
        QVERIFY(driver.LastWidth() > QFontMetrics(bold).horizontalAdvance(caption) + 100);
    }

    void extendedBoxReportsItsCheckBox() {
        // The second argument has the driver tick the check box before it presses OK, which is why
        // answer.checked must be true.
        zr::ModalDialogDriver driver(QStringLiteral("OK"), true);
        zr::QtDesktop desktop;
        const zr::MessageBoxAnswer answer =
            desktop.MessageBox({nullptr, QStringLiteral("a.zip already exist"), QString(), zr::MB_ICONINFORMATION,
                                QStringLiteral("Do not show again")});
        QCOMPARE(answer.button, zr::IDOK);
        QVERIFY(answer.checked);
        // Exactly one check box was seen, and it carries the requested label.
        QCOMPARE(driver.CheckLabels(), QStringList{QStringLiteral("Do not show again")});
    }

    // Filters separate name and pattern with '|' and end with "||"; each pair becomes "name
    // (patterns)", and pairs are joined with ";;".
    void filtersBecomeQtFilters_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("expected");
        // A name that already holds its parenthesised pattern is kept as it is, so the pattern is
        // not doubled.
        QTest::newRow("name holds pattern")
            << QStringLiteral("Zip File(s) (*.zip)|*.zip||") << QStringLiteral("Zip File(s) (*.zip)");
        // Semicolons between patterns become spaces, and the list is appended in parentheses
        // because the name lacks it.
        QTest::newRow("pattern added") << QStringLiteral("Archives|*.zip;*.jar||")
                                       << QStringLiteral("Archives (*.zip *.jar)");
        QTest::newRow("two entries") << QStringLiteral("Zip (*.zip)|*.zip|All|*||")
                                     << QStringLiteral("Zip (*.zip);;All (*)");
    }
    void filtersBecomeQtFilters() {
        QFETCH(QString, filter);
        QFETCH(QString, expected);
        QCOMPARE(zr::QtDesktop::ToQtFilter(filter), expected);
    }

    // Add files opens with the filter's pattern in the name field, wide enough for its columns but within the screen.
    void fileDialogOpensWithThePatternAndRoomForItsColumns() {
        QString name;
        QSize size;
        QTimer poll;
        // OpenFileNames blocks in a modal dialog, so a 10 ms timer looks for the active modal
        // widget, reads its name field and size, then rejects it.
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // Ticks that fire before the dialog is up find no modal file dialog and are skipped.
            if (dialog == nullptr)
                return;
            // This lookup needs a widget-based dialog holding a line edit with that object name;
            // findChild gives null otherwise.
            name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            size = dialog->size();
            // Rejecting is the same as Cancel, so chosen must come back empty.
            dialog->reject();
        });
        poll.start(10);
        const QStringList chosen =
            zr::QtDesktop().OpenFileNames(nullptr, QString(), QStringLiteral("ZIP File(s) (*.zip)|*.zip||"));
        QVERIFY(chosen.isEmpty());
        QCOMPARE(name, QStringLiteral("*.zip"));
        const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
        // The expected size is 900x560 clipped to the primary screen's available area; for
        // example, an available area of 1280x520 gives 900x520.
        QCOMPARE(size, QSize(900, 560).boundedTo(screen));
    }

    // A plain local path gains the file scheme, while an address that already has a scheme keeps
    // it.
    void localPathsBecomeFileUrls() {
        QCOMPARE(zr::QtDesktop::ToUrl(QStringLiteral("/usr/share/zip-repair/help/index.html")),
                 QUrl(QStringLiteral("file:///usr/share/zip-repair/help/index.html")));
        QCOMPARE(zr::QtDesktop::ToUrl(QStringLiteral("mailto:support@example.com")).scheme(), QStringLiteral("mailto"));
    }
};

QTEST_MAIN(QtDesktopTest)
#include "QtDesktopTest.moc"
