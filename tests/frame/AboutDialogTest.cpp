// The About box: the same texts at every opening, its links, and the keys that must not close it.
#include "PageTestSupport.h"
#include "frame/COlveskAboutDlg.h"
#include "frame/HelpMenu.h"
#include "frame/LinkButton.h"
#include "pages/COlveskArchiveRepProjDlg.h"
#include "platform/testing/ScriptedDesktop.h"

#include <QLabel>
#include <QTimer>

namespace {

// What an open About box shows, read while it runs.
struct Seen {
    // Filled in order: labels 1028 and 1026, the texts of buttons 1002, 1003 and 1010, then the
    // window title, so index 0 is label 1028, index 2 is button 1002 and index 5 is the title.
    QStringList texts;
    QStringList tips;
    bool openAfterKeys = false;
};

// Reads the open box, presses Enter and Escape, clicks the support link, then OK (or closes it).
void DriveAbout(Seen& seen, bool pressOk) {
    // DoModal blocks, so the box is driven from a 10 ms timer started beforehand; its slot runs
    // inside the modal loop and does nothing until a modal widget is active.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, &seen, pressOk] {
        auto* box = qobject_cast<zr::TemplateDialog*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        // Stopped and freed on its first hit, so each call drives exactly one opening; deleteLater
        // waits until this slot has returned.
        timer->deleteLater();
        timer->stop();
        for (const int id : {1028, 1026}) {
            seen.texts << box->Control<QLabel>(id)->text();
        }
        for (const int id : {1002, 1003, 1010}) {
            seen.texts << box->Control<QAbstractButton>(id)->text();
            seen.tips << box->Control(id)->toolTip();
        }
        seen.texts << box->windowTitle();
        // Each key goes to the box and to control 1, and the box must still be visible afterwards.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            QTest::keyClick(box, key);
            QTest::keyClick(box->Control(1), key);
        }
        seen.openAfterKeys = box->isVisible();
        // One click on the support link per opening, so two openings give the two mailto entries
        // the test expects.
        QTest::mouseClick(box->Control<QAbstractButton>(1003), Qt::LeftButton);
        // Control 1 ends DoModal with Accepted; close() ends it with Rejected.
        if (pressOk) {
            QTest::mouseClick(box->Control<QAbstractButton>(1), Qt::LeftButton);
        } else {
            box->close();
        }
    });
    timer->start(10);
}

} // namespace

class AboutDialogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opensEachTimeWithTheSameTexts() {
        zr::ScriptedDesktop desktop;
        Seen first;
        Seen second;
        DriveAbout(first, true);
        QCOMPARE(theAboutDlg.DoModal(), int(QDialog::Accepted));
        DriveAbout(second, false);
        QCOMPARE(theAboutDlg.DoModal(), int(QDialog::Rejected)); // the window's close
        QVERIFY(first.openAfterKeys);
        QCOMPARE(first.texts, second.texts);
        QCOMPARE(first.texts.at(0), QStringLiteral("Olvesk Zip Repair"));
        QCOMPARE(first.texts.at(2), QStringLiteral("https://www.example.com/"));
        QCOMPARE(first.texts.at(5), QStringLiteral("Olvesk Zip Repair(Demo) v22.0"));
        QCOMPARE(first.tips, (QStringList{QStringLiteral("Company website"), QStringLiteral("Support email address"),
                                          QStringLiteral("Sales email address")}));
        QCOMPARE(desktop.Addresses(), QStringList(2, QStringLiteral("mailto:support@example.com")));
    }

    void helpMenusAboutItemOpensTheBox() {
        zr::ScriptedDesktop desktop;
        COlveskArchiveRepProjDlg page;
        page.show();
        Seen seen;
        DriveAbout(seen, true);
        page.OnHelpCommand(zr::HelpMenu::kAbout);
        // value(0) gives an empty string if the box never opened, so that case fails the compare
        // instead of aborting on an empty list.
        QCOMPARE(seen.texts.value(0), QStringLiteral("Olvesk Zip Repair"));
        QVERIFY(page.isVisible());
    }
};

QTEST_MAIN(AboutDialogTest)
#include "AboutDialogTest.moc"
