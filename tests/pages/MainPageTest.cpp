// The main page: the choice of one or several archives, Next's tests, and the road to the recovery-mode page.
#include "PageTestSupport.h"
#include "pages/COlveskArchiveRepProjDlg.h"
#include "pages/COlveskRecModeDlg.h"
#include "platform/MessageBoxCodes.h"
#include "platform/testing/ScriptedDesktop.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Control id of the Next button; its object name is this number as text, so Control(kNext) and the
// checks below find the button by it.
constexpr int kNext = 1008;
// Exact refusal text Next must show, and nothing else, when the path fails its checks.
const QString kInvalidPath = QStringLiteral("Please select valid zip file path to continue the recovery process.");

} // namespace

class MainPageTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_tmp;
    // Made fresh in init and deleted in cleanup, so each test function starts with empty records
    // of message boxes, file dialogs and opened addresses.
    zr::ScriptedDesktop* m_pDesktop = nullptr;
    COlveskArchiveRepProjDlg* m_pPage = nullptr;

    // Creates an empty file under the temporary folder and returns its full path; an empty file is
    // enough because, going by the rows below, Next looks only at the name and whether the entry
    // exists.
    QString Make(const QString& name) {
        const QString path = m_tmp.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        return path;
    }
    QLineEdit* PathEdit() { return m_pPage->Control<QLineEdit>(COlveskArchiveRepProjDlg::kPath); }

private Q_SLOTS:
    // Pointing TMPDIR at m_tmp makes temporary paths taken from the environment, such as the
    // scratch folder, land inside a folder that QTemporaryDir removes when the test ends.
    void initTestCase() { qputenv("TMPDIR", QFile::encodeName(m_tmp.path())); }
    // ResetApp clears the shared theApp state between functions; the window must be exposed before
    // clicks, key presses and drops reach it.
    void init() {
        test::ResetApp();
        m_pDesktop = new zr::ScriptedDesktop;
        m_pPage = new COlveskArchiveRepProjDlg;
        m_pPage->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pPage));
    }
    void cleanup() {
        delete m_pPage;
        delete m_pDesktop;
    }

    // Default state: single-file mode is chosen, the path edit is usable, and no worker is counted
    // as running.
    void opensWithSingleFileChosenAndTheTitle() {
        QVERIFY(m_pPage->Control<QRadioButton>(COlveskArchiveRepProjDlg::kSingle)->isChecked());
        QVERIFY(!m_pPage->Control<QRadioButton>(COlveskArchiveRepProjDlg::kMultiple)->isChecked());
        QVERIFY(PathEdit()->isEnabled());
        QCOMPARE(m_pPage->windowTitle(), QStringLiteral("Olvesk Zip Repair(Demo) v22.0"));
        QCOMPARE(theApp.m_nRunning.load(), 0);
    }

    // keyClicks types the path one key at a time, so Next sees text entered as a user would type
    // it; with a valid path no message appears, and the choice and path are stored in theApp.
    void validPathLeadsToTheRecoveryModePage() {
        const QString path = Make(QStringLiteral("archive.zip"));
        QTest::keyClicks(PathEdit(), path);
        test::Click(m_pPage, kNext);
        QVERIFY(m_pDesktop->Texts().isEmpty());
        QVERIFY(theApp.m_nInputMode == zr::InputMode::Single);
        QCOMPARE(theApp.m_strZipPath, path);
        COlveskRecModeDlg* next = m_pPage->RecModeDlg();
        QVERIFY(next != nullptr);
        QVERIFY(next->isVisible());
        QVERIFY(!m_pPage->isVisible());
        // The recovery-mode page records the main page as its creator, which Back relies on to
        // show it again.
        QCOMPARE(next->Creator(), m_pPage);
        // Only the new page is on screen: the main page is hidden and no message box is left open.
        QCOMPARE(test::VisibleWindows(), QList<QWidget*>{next});
    }

    // Taken together, Next accepts ".zip" in any case and anywhere in the name ("a.zip.bak"), and
    // any existing entry, including a folder; it refuses an empty edit, a missing file and a name
    // without zip.
    void nextTestsTheExtensionAndTheExistence_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("create");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("empty") << QString() << false << false;
        QTest::newRow("capitals") << QStringLiteral("ARCHIVE.ZIP") << true << true;
        QTest::newRow("extension in the middle") << QStringLiteral("a.zip.bak") << true << true;
        QTest::newRow("first volume of a split archive") << QStringLiteral("v.zip.001") << true << true;
        QTest::newRow("folder named x.zip") << QStringLiteral("x.zip/") << true << true;
        QTest::newRow("missing file") << QStringLiteral("missing.zip") << false << false;
        QTest::newRow("no zip in the name") << QStringLiteral("archive.rar") << true << false;
    }
    void nextTestsTheExtensionAndTheExistence() {
        QFETCH(QString, name);
        QFETCH(bool, create);
        QFETCH(bool, accepted);
        QString path;
        // The empty row leaves path empty instead of calling filePath, which would point at the
        // temporary folder itself, an entry that exists.
        if (!name.isEmpty()) {
            path = m_tmp.filePath(name);
            // A trailing slash marks the folder row: mkpath creates a directory named x.zip rather
            // than a file.
            if (create && name.endsWith(u'/')) {
                QDir().mkpath(path);
            } else if (create) {
                Make(name);
            }
        }
        PathEdit()->setText(path);
        test::Click(m_pPage, kNext);
        if (accepted) {
            QVERIFY(m_pDesktop->Texts().isEmpty());
            QCOMPARE(theApp.m_strZipPath, path);
            QVERIFY(m_pPage->RecModeDlg() != nullptr);
        } else {
            // A refusal shows exactly one information box owned by the page, leaves the input mode
            // at None, creates no next page and keeps the main page visible.
            QCOMPARE(m_pDesktop->Texts(), QStringList{kInvalidPath});
            QCOMPARE(m_pDesktop->Boxes().at(0).style, zr::MB_ICONINFORMATION);
            QCOMPARE(m_pDesktop->Boxes().at(0).owner, m_pPage);
            QVERIFY(theApp.m_nInputMode == zr::InputMode::None);
            QVERIFY(m_pPage->RecModeDlg() == nullptr);
            QVERIFY(m_pPage->isVisible());
        }
    }

    // In multiple mode the edit and Browse are disabled, and Next clears the earlier zip path even
    // though the edit still holds "typed.zip".
    void multipleModeDisablesThePathAndEmptiesTheChosenPath() {
        theApp.m_strZipPath = QStringLiteral("/earlier/choice.zip");
        PathEdit()->setText(QStringLiteral("typed.zip"));
        test::Click(m_pPage, COlveskArchiveRepProjDlg::kMultiple);
        QVERIFY(!PathEdit()->isEnabled());
        QVERIFY(!m_pPage->Control(COlveskArchiveRepProjDlg::kBrowse)->isEnabled());
        QVERIFY(!m_pPage->Control<QRadioButton>(COlveskArchiveRepProjDlg::kSingle)->isChecked());
        test::Click(m_pPage, kNext);
        QVERIFY(theApp.m_nInputMode == zr::InputMode::Multiple);
        QVERIFY(theApp.m_strZipPath.isEmpty());
        QVERIFY(m_pDesktop->Texts().isEmpty());
        QCOMPARE(PathEdit()->text(), QStringLiteral("typed.zip")); // the edit keeps its text

        // Next hid the page, so it is shown again before the single-file radio is clicked back.
        m_pPage->show();
        test::Click(m_pPage, COlveskArchiveRepProjDlg::kSingle);
        QVERIFY(PathEdit()->isEnabled());
        QVERIFY(!m_pPage->Control<QRadioButton>(COlveskArchiveRepProjDlg::kMultiple)->isChecked());
    }

    // The first Browse uses the queued name; the second has nothing queued, so it acts as a
    // cancelled dialog and leaves the text as it was, while both clicks still open a dialog.
    void browsePutsTheChosenFileIntoThePath() {
        m_pDesktop->QueueFileName(QStringLiteral("/data/picked.zip"));
        test::Click(m_pPage, COlveskArchiveRepProjDlg::kBrowse);
        QCOMPARE(PathEdit()->text(), QStringLiteral("/data/picked.zip"));
        test::Click(m_pPage, COlveskArchiveRepProjDlg::kBrowse); // cancelled
        QCOMPARE(PathEdit()->text(), QStringLiteral("/data/picked.zip"));
        QCOMPARE(m_pDesktop->DialogCount(), 2);
    }

    // One local file named like an archive fills the path and chooses "Select single file"; anything else is refused
    // and changes nothing, several files with no archive file among them included (the multiple-files page's test
    // drops several archives).
    void droppedArchiveFillsThePath_data() {
        // Expected outcome per row: filled is the path the edit should end up holding, and an
        // empty value means the drop is refused.
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<bool>("multipleBefore");
        QTest::addColumn<QString>("filled");
        // A space and a non-ASCII letter check that the local path survives the URL round trip
        // unchanged.
        const QUrl archive = QUrl::fromLocalFile(QStringLiteral("/data/old backup \u00e4.zip"));
        QTest::newRow("one archive") << QList<QUrl>{archive} << false << archive.toLocalFile();
        QTest::newRow("one archive in multiple mode") << QList<QUrl>{archive} << true << archive.toLocalFile();
        QTest::newRow("capitals") << QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/d/A.ZIP"))} << false
                                  << QStringLiteral("/d/A.ZIP");
        QTest::newRow("not an archive") << QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/d/a.rar"))} << false
                                        << QString();
        // Unlike Next, a drop needs the name to end in ".zip", or ".zip.001" for the first volume
        // of a split archive.
        QTest::newRow("zip not at the end")
            << QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/d/a.zip.bak"))} << false << QString();
        QTest::newRow("first volume of a split archive")
            << QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/d/v.zip.001"))} << false
            << QStringLiteral("/d/v.zip.001");
        // Only the first volume is taken; ".002" is refused.
        QTest::newRow("later volume") << QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/d/v.zip.002"))} << false
                                      << QString();
        // Two URLs are refused even though both names end in ".zip".
        QTest::newRow("two missing archives")
            << QList<QUrl>{archive, QUrl::fromLocalFile(QStringLiteral("/d/b.zip"))} << false << QString();
        // A remote URL has no local file, so it is refused.
        QTest::newRow("remote") << QList<QUrl>{QUrl(QStringLiteral("https://example.com/a.zip"))} << false << QString();
        QTest::newRow("no file") << QList<QUrl>{} << false << QString();
    }
    void droppedArchiveFillsThePath() {
        QFETCH(QList<QUrl>, urls);
        QFETCH(bool, multipleBefore);
        QFETCH(QString, filled);
        PathEdit()->setText(QStringLiteral("typed.zip"));
        if (multipleBefore) {
            test::Click(m_pPage, COlveskArchiveRepProjDlg::kMultiple);
        }
        // DropUrls reports whether the page accepted the drop, which must hold exactly when a path
        // is expected.
        QCOMPARE(test::DropUrls(m_pPage, urls), !filled.isEmpty());
        QCOMPARE(PathEdit()->text(), filled.isEmpty() ? QStringLiteral("typed.zip") : filled);
        // The single-file radio ends up checked unless multiple mode was chosen and the drop was
        // refused; for example, multipleBefore true with a filled path gives true, because an
        // accepted drop switches back to single mode.
        const bool single = !multipleBefore || !filled.isEmpty();
        QCOMPARE(m_pPage->Control<QRadioButton>(COlveskArchiveRepProjDlg::kSingle)->isChecked(), single);
        QCOMPARE(PathEdit()->isEnabled(), single);
        // A refused drop shows no message either.
        QVERIFY(m_pDesktop->Texts().isEmpty());
    }

    void backThenNextGivesAFreshRecoveryModePage() {
        PathEdit()->setText(Make(QStringLiteral("a.zip")));
        test::Click(m_pPage, kNext);
        // A QPointer becomes null when its page is deleted, which is how the check after the
        // second Next detects the deletion.
        QPointer<COlveskRecModeDlg> first = m_pPage->RecModeDlg();
        test::Click(first, COlveskRecModeDlg::kAdvanced);
        // 1010 is the Back button's id.
        test::Click(first, 1010); // Back
        QVERIFY(m_pPage->isVisible());
        QVERIFY(!first->isVisible());
        test::Click(m_pPage, kNext);
        // A second Next builds a new page, so the Advanced choice made on the first one is gone
        // and Standard is checked again.
        QVERIFY(first.isNull()); // deleted, with the pages it made
        COlveskRecModeDlg* second = m_pPage->RecModeDlg();
        QVERIFY(second->Control<QRadioButton>(COlveskRecModeDlg::kStandard)->isChecked());
        QVERIFY(!second->Control<QRadioButton>(COlveskRecModeDlg::kAdvanced)->isChecked());
    }

    // Control id 2 is the Close button; answering No must leave the scratch folder and its
    // contents in place, open no address and post no quit.
    void closeAnsweredNoChangesNothing() {
        QDir().mkpath(m_tmp.filePath(QStringLiteral("zipTmpOlv/kept")));
        theApp.m_strTempDir = m_tmp.filePath(QStringLiteral("zipTmpOlv/"));
        m_pDesktop->QueueAnswer(zr::IDNO);
        test::Click(m_pPage, 2);
        QCOMPARE(m_pDesktop->Texts(), QStringList{QStringLiteral("Do you want to close the application?")});
        QCOMPARE(m_pDesktop->Boxes().at(0).style, zr::MB_YESNO | zr::MB_ICONQUESTION);
        QVERIFY(QDir(m_tmp.filePath(QStringLiteral("zipTmpOlv/kept"))).exists());
        QVERIFY(m_pPage->isVisible());
        QVERIFY(!m_pPage->IsQuitPosted());
        QVERIFY(m_pDesktop->Addresses().isEmpty());
    }

    // From any control that closes: the button, the close icon and the window manager's close.
    void closeAnsweredYesRemovesTheScratchFolderAndEndsTheLoop_data() {
        // A value of 0 means the window is closed through close(), the path the window manager
        // takes; any other value is the id of a button to click.
        QTest::addColumn<int>("how");
        QTest::newRow("Close") << 2;
        QTest::newRow("close icon") << 1007;
        QTest::newRow("window manager") << 0;
    }
    void closeAnsweredYesRemovesTheScratchFolderAndEndsTheLoop() {
        QFETCH(int, how);
        theApp.CreateTempDir();
        // A subfolder makes the scratch folder non-empty, so removing it must also remove what it
        // contains.
        QDir().mkpath(theApp.m_strTempDir + QStringLiteral("sub"));
        m_pDesktop->QueueAnswer(zr::IDYES);
        // The close has to happen while RunMainLoop is running its loop, so it is queued with a
        // zero timer that fires once that loop processes events.
        QTimer::singleShot(0, m_pPage, [this, how] {
            if (how != 0) {
                test::Click(m_pPage, how);
            } else {
                m_pPage->close();
            }
        });
        m_pPage->RunMainLoop(); // returns only when Close has ended it
        QVERIFY(m_pPage->IsQuitPosted());
        QVERIFY(!QDir(theApp.m_strTempDir).exists());
        // Only the close question is shown.
        QCOMPARE(m_pDesktop->Texts().size(), 1);
        QVERIFY(m_pDesktop->Addresses().isEmpty()); // no product page was configured
    }

    // Return, Enter and Escape sent to the edit, Next, the single-file radio and the page itself
    // must neither move on to the next page, close the page, show a message nor change the path.
    void enterAndEscapeChangeNothing() {
        const QString path = Make(QStringLiteral("keys.zip"));
        PathEdit()->setText(path);
        PathEdit()->setFocus();
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QTest::keyClick(PathEdit(), key);
            QTest::keyClick(m_pPage->Control(kNext), key);
            QTest::keyClick(m_pPage->Control(COlveskArchiveRepProjDlg::kSingle), key);
            QTest::keyClick(m_pPage, key);
        }
        QVERIFY(m_pPage->isVisible());
        QVERIFY(m_pPage->RecModeDlg() == nullptr);
        QVERIFY(m_pDesktop->Texts().isEmpty());
        QCOMPARE(PathEdit()->text(), path);
    }

    void helpMenuOpensTheGuideAndDismissingItDoesNothing() {
        // The timer is armed before the click so it can find and dismiss the popup menu that the
        // Help button opens; dismissing it must open nothing.
        QTimer::singleShot(50, [] {
            QWidget* menu = QApplication::activePopupWidget();
            QVERIFY(menu != nullptr);
            menu->close();
        });
        test::Click(m_pPage, 1004);
        QVERIFY(m_pDesktop->Addresses().isEmpty());
        QVERIFY(m_pDesktop->Texts().isEmpty());
        QVERIFY(QApplication::activeModalWidget() == nullptr);

        // Command 32771 opens the guide: exactly one address, ending with the help index path.
        m_pPage->OnHelpCommand(32771);
        QCOMPARE(m_pDesktop->Addresses().size(), 1);
        QVERIFY2(m_pDesktop->Addresses().at(0).endsWith(QStringLiteral("/zip-repair/help/index.html")),
                 qPrintable(m_pDesktop->Addresses().at(0)));
    }

    // Every control's object name is its numeric id; the path edit is "1002".
    void controlsSitWhereTheTemplatePutsThemAndCarryTheirTips() {
        QCOMPARE(m_pPage->Control(kNext)->objectName(), QStringLiteral("1008"));
        QCOMPARE(m_pPage->findChild<QWidget*>(QStringLiteral("1002")), PathEdit());
        QCOMPARE(m_pPage->Control(1004)->toolTip(), QStringLiteral("Help for Olvesk Zip Repair"));
        QCOMPARE(m_pPage->Control(2)->toolTip(), QStringLiteral("Close the application"));
        QCOMPARE(m_pPage->Control(kNext)->toolTip(), QStringLiteral("Click next button to continue the application"));
        QCOMPARE(m_pPage->Control(1005)->toolTip(), QStringLiteral("Minimize the application"));
        QCOMPARE(m_pPage->Control(1007)->toolTip(), QStringLiteral("Close the application"));
        // Next and Close share a row; Close ends where the page ends, less the template's margin.
        QCOMPARE(m_pPage->Control(kNext)->y(), m_pPage->Control(2)->y());
        // The right edge of Close and of the close icon stays inside the page width, and Next ends
        // before Close begins.
        QVERIFY(m_pPage->Control(2)->geometry().right() < m_pPage->width());
        QVERIFY(m_pPage->Control(1007)->geometry().right() < m_pPage->width());
        QVERIFY(m_pPage->Control(kNext)->geometry().right() < m_pPage->Control(2)->x());
    }

    // QTRY_VERIFY polls because the window system applies minimising after the click returns.
    void minimiseIconMinimisesThePage() {
        test::Click(m_pPage, 1005);
        QTRY_VERIFY(m_pPage->isMinimized());
    }

    void pressingTheBodyDragsThePage() {
        const QPoint before = m_pPage->pos();
        // The point at half the width and 80% of the height must have no child under it, so the
        // press reaches the page itself.
        const QPoint body(m_pPage->width() / 2, m_pPage->height() * 80 / 100); // below the groups, above buttons
        QVERIFY(m_pPage->childAt(body) == nullptr);
        QTest::mousePress(m_pPage, Qt::LeftButton, {}, body);
        // The move event is built by hand with the left button held, so the page sees a drag; the
        // page must then move by exactly (40, 25).
        QMouseEvent move(QEvent::MouseMove, QPointF(body + QPoint(40, 25)),
                         QPointF(m_pPage->mapToGlobal(body + QPoint(40, 25))), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(m_pPage, &move);
        QTest::mouseRelease(m_pPage, Qt::LeftButton, {}, body + QPoint(40, 25));
        QCOMPARE(m_pPage->pos(), before + QPoint(40, 25));
    }
};

QTEST_MAIN(MainPageTest)
#include "MainPageTest.moc"
