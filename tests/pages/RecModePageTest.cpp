// The recovery-mode page: the mode recorded by Next, the info icons, Back and the Close guard.
#include "PageTestSupport.h"
#include "frame/ImageStore.h"
#include "pages/COlveskArchiveRepProjDlg.h"
#include "pages/COlveskRecModeDlg.h"
#include "platform/MessageBoxCodes.h"
#include "platform/testing/ScriptedDesktop.h"

#include <QRadioButton>

namespace {

// Button ids shared with the main page: Next is 1008, Back is 1010.
constexpr int kNext = 1008;
constexpr int kBack = 1010;
// Exact tips the two info icons must carry before and after they are clicked.
const QString kStandardTip =
    QStringLiteral("Select this option to repair corrupt zip file and make new repaired zip file.");
const QString kAdvancedTip =
    QStringLiteral("Select this option to scan corrupt zip file and save extracted files in folder.");

} // namespace

class RecModePageTest : public QObject {
    Q_OBJECT

    zr::ScriptedDesktop* m_pDesktop = nullptr;
    // cleanup deletes only the main page; the recovery-mode page is expected to go with it, as the
    // page its Next made.
    COlveskArchiveRepProjDlg* m_pMain = nullptr;
    COlveskRecModeDlg* m_pPage = nullptr;

private Q_SLOTS:
    // Choosing multiple mode lets Next pass with no archive on disk, so each test starts on a
    // freshly made recovery-mode page.
    void init() {
        test::ResetApp();
        m_pDesktop = new zr::ScriptedDesktop;
        m_pMain = new COlveskArchiveRepProjDlg;
        m_pMain->show();
        test::Click(m_pMain, COlveskArchiveRepProjDlg::kMultiple);
        test::Click(m_pMain, kNext);
        m_pPage = m_pMain->RecModeDlg();
        QVERIFY(m_pPage != nullptr && m_pPage->isVisible());
    }
    void cleanup() {
        delete m_pMain;
        delete m_pDesktop;
    }

    // In mode, 1 stands for Standard and 2 for Advanced; a click of 0 means no radio is touched.
    void nextRecordsTheChosenMode_data() {
        QTest::addColumn<int>("click");
        QTest::addColumn<int>("mode");
        QTest::newRow("untouched") << 0 << 1;
        QTest::newRow("Advanced") << int(COlveskRecModeDlg::kAdvanced) << 2;
        QTest::newRow("Advanced then Standard") << int(COlveskRecModeDlg::kStandard) << 1;
    }
    void nextRecordsTheChosenMode() {
        QFETCH(int, click);
        QFETCH(int, mode);
        // The "Advanced then Standard" row clicks Advanced first, so the Standard click really
        // switches the choice back.
        if (click == COlveskRecModeDlg::kStandard) {
            test::Click(m_pPage, COlveskRecModeDlg::kAdvanced);
        }
        if (click != 0) {
            test::Click(m_pPage, click);
        }
        test::Click(m_pPage, kNext);
        const bool advanced = mode == 2;
        QVERIFY(theApp.m_nRecoveryMode == (advanced ? zr::ScanMode::Advanced : zr::ScanMode::Standard));
        QCOMPARE(m_pPage->Control<QRadioButton>(COlveskRecModeDlg::kAdvanced)->isChecked(), advanced);
        QCOMPARE(m_pPage->Control<QRadioButton>(COlveskRecModeDlg::kStandard)->isChecked(), !advanced);
        QVERIFY(m_pDesktop->Texts().isEmpty());
    }

    // Clicking an info icon shows no message and leaves its tip unchanged; the icon image must be
    // loaded.
    void infoIconsExplainTheModesAndKeepTheirTipWhenClicked() {
        QCOMPARE(m_pPage->Control(COlveskRecModeDlg::kStandardInfo)->toolTip(), kStandardTip);
        QCOMPARE(m_pPage->Control(COlveskRecModeDlg::kAdvancedInfo)->toolTip(), kAdvancedTip);
        test::Click(m_pPage, COlveskRecModeDlg::kStandardInfo);
        test::Click(m_pPage, COlveskRecModeDlg::kAdvancedInfo);
        QCOMPARE(m_pPage->Control(COlveskRecModeDlg::kStandardInfo)->toolTip(), kStandardTip);
        QCOMPARE(m_pPage->Control(COlveskRecModeDlg::kAdvancedInfo)->toolTip(), kAdvancedTip);
        QVERIFY(!m_pPage->Control<QAbstractButton>(COlveskRecModeDlg::kStandardInfo)->icon().isNull());
        QVERIFY(m_pDesktop->Texts().isEmpty());
    }

    // Back has no guard on this page, Close has.
    void backShowsTheMainPageEvenWhileAWorkerRuns() {
        // A running count of 1 stands for a running worker; Back still shows the main page and
        // nothing else.
        theApp.m_nRunning.store(1);
        QCOMPARE(m_pPage->Control(kBack)->toolTip(), QStringLiteral("Click back button to get on the previous page"));
        test::Click(m_pPage, kBack);
        QCOMPARE(test::VisibleWindows(), QList<QWidget*>{m_pMain});
        QVERIFY(m_pDesktop->Texts().isEmpty());
    }

    // While a worker runs, Close shows only the wait message, asks no question, and the page stays
    // open.
    void closeWhileAWorkerRunsOnlyAsksToWait() {
        theApp.m_nRunning.store(1);
        test::Click(m_pPage, 2);
        QCOMPARE(m_pDesktop->Texts(), QStringList{QStringLiteral("Please wait for the running process.")});
        QVERIFY(m_pPage->isVisible());
        QVERIFY(!m_pPage->IsQuitPosted());
    }

    // 1007 is the close icon; after a Yes both pages report the quit as posted, so confirming here
    // ends the whole program, not just this page.
    void closeConfirmedEndsTheProgramFromThisPageToo() {
        m_pDesktop->QueueAnswer(zr::IDYES);
        test::Click(m_pPage, 1007);
        QVERIFY(m_pPage->IsQuitPosted());
        QVERIFY(m_pMain->IsQuitPosted());
    }
};

QTEST_MAIN(RecModePageTest)
#include "RecModePageTest.moc"
