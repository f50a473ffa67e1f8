// The save page on the real road: main page, recovery mode, preview, save, over archives zipped and damaged
// here; message boxes and the folder browser answer from a script.
#include "PageTestSupport.h"
#include "SaveTestArchives.h"
#include "app/COlveskArchiveRepProjApp.h"
#include "pages/COlveskArchiveRepProjDlg.h"
#include "pages/COlveskRecModeDlg.h"
#include "platform/MessageBoxCodes.h"
#include "platform/testing/ScriptedDesktop.h"
#include "preview/COlveskFilePreviewDlg.h"
#include "recover/run/RecoveryEngine.h"
#include "save/ArchivePasswordsDialog.h"
#include "save/COlveskSaveFilesDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

using Save = COlveskSaveFilesDlg;

namespace {

// Two minutes: the limit for every wait on a run, preview or page state in these tests.
constexpr int kWaitMs = 120000;
// Test-local mode codes; OpenSavePage and OpenListSavePage map them to the mode buttons and to
// ScanMode.
constexpr int kStandard = 1;
constexpr int kAdvanced = 2;
// The exact texts the scripted desktop records, for the busy refusal and the stop question.
const QString kBusy = QStringLiteral("Please wait for the running process.");
const QString kStopQuestion = QStringLiteral("Are you sure to stop the running process?");

// The application-wide count of running processes; zero is the idle state every wait below looks
// for.
int Running() {
    return theApp.m_nRunning.load();
}

// Fills size / 4 words from a generator seeded with size, so the same size gives the same bytes on
// every run. Random bytes do not compress, so a stored entry keeps its full length.
QByteArray Random(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator(size).fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

// isHidden tells whether the control itself was hidden, whatever the page's own visibility, so
// this reads the page's chosen look even on a hidden page.
bool IsShown(const zr::TemplateDialog* page, int id) {
    return !page->Control(id)->isHidden();
}

// Idle look: Save in place of Stop, the wait label, bars and labels hidden, the flag down.
bool IsIdle(const Save* page) {
    return Running() == 0 && IsShown(page, Save::kSave) && !IsShown(page, Save::kStop) && !IsShown(page, Save::kWait) &&
           !IsShown(page, Save::kArchivesBar) && !IsShown(page, Save::kEntryBar) &&
           !IsShown(page, Save::kArchiveLabel) && !IsShown(page, Save::kEntryLabel);
}

// Lists every file below folder as a path relative to it, sorted by name at each level. Hidden and
// system entries are included, so leftover temporaries are seen. A directory contributes only its
// files, so an empty one adds nothing. Example: a.txt and dir/b.bin give {"a.txt", "dir/b.bin"}.
QStringList FilesUnder(const QString& folder) {
    QStringList files;
    QDir dir(folder);
    for (const QString& name :
         dir.entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString path = dir.filePath(name);
        if (QFileInfo(path).isDir())
            for (const QString& inner : FilesUnder(path))
                files << name + u'/' + inner;
        else
            files << name;
    }
    return files;
}

// Runs the event loop as the program does until done() or the time limit. qWait and QTRY pause 10 ms whenever
// no event is pending, which slows a worker that waits for the UI thread at every step far below the program.
bool RunUntil(const std::function<bool()>& done, int limitMs = kWaitMs) {
    // A 1 ms timer checks done() between events, and a single shot quits at the limit. The final
    // done() is what is returned, so a condition met just as the limit passes still counts.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    poll.start(1);
    loop.exec();
    return done();
}

} // namespace

// Drives the save page as a user would, through the same pages and clicks, and checks the
// messages, files and state left behind. Each test gets fresh app state, a scripted desktop and
// its own folder of archives.
class SavePageTest : public QObject {
    Q_OBJECT

private:
    // The road as the user takes it: the archive's path on the main page, a mode, the preview's scan, Next.
    Save* OpenSavePage(const QString& archive, int mode) {
        // Replacing m_main destroys any main page left from earlier in the same test. Each step
        // below returns nullptr on failure, so the caller's QVERIFY(page) reports it.
        m_main = std::make_unique<COlveskArchiveRepProjDlg>();
        m_main->show();
        m_main->Control<QLineEdit>(COlveskArchiveRepProjDlg::kPath)->setText(archive);
        // The main page opens the mode page only when it accepts the path; otherwise there is none
        // and the road ends here.
        m_main->OnNext();
        COlveskRecModeDlg* recMode = m_main->RecModeDlg();
        if (recMode == nullptr)
            return nullptr;
        QTest::mouseClick(recMode->Control<QAbstractButton>(mode == kAdvanced ? COlveskRecModeDlg::kAdvanced
                                                                              : COlveskRecModeDlg::kStandard),
                          Qt::LeftButton);
        recMode->OnNext();
        // The preview is looked for only among the mode page's direct children, created by its
        // Next.
        m_preview = recMode->findChild<COlveskFilePreviewDlg*>(QString(), Qt::FindDirectChildrenOnly);
        // The scan must end before Next is clicked: PreviewDone waits for the idle count and the
        // visible Next and count controls.
        if (m_preview == nullptr || !RunUntil([this] { return PreviewDone(); }))
            return nullptr;
        // Clicking Next on the preview creates the save page as the preview's child, found by
        // SavePageOf.
        QTest::mouseClick(m_preview->Control<QAbstractButton>(COlveskFilePreviewDlg::kNext), Qt::LeftButton);
        return SavePageOf(m_preview);
    }

    bool PreviewDone() const {
        return Running() == 0 && IsShown(m_preview, COlveskFilePreviewDlg::kNext) &&
               IsShown(m_preview, COlveskFilePreviewDlg::kCount);
    }

    // Exactly one direct child is required. Zero, or an old page left beside a new one, gives
    // nullptr, which the tests catch.
    static Save* SavePageOf(COlveskFilePreviewDlg* preview) {
        const auto pages = preview->findChildren<Save*>(QString(), Qt::FindDirectChildrenOnly);
        return pages.size() == 1 ? pages.first() : nullptr;
    }

    int PreviewRows() const { return m_preview->List().Model().GetItemCount(); }

    // Each call makes a new folder, out1, out2 and so on, under m_dir. The counter is never reset,
    // so no two tests share an output folder.
    QString Destination() {
        const QString folder = m_dir.filePath(QStringLiteral("out%1").arg(++m_nFolders));
        QDir().mkpath(folder);
        return folder;
    }

    // Sets the text directly, as typing it would, without going through Browse.
    void Choose(Save* page, const QString& folder) { page->Control<QLineEdit>(Save::kDestination)->setText(folder); }

    // Saves and waits for the final message; returns its text.
    QString SaveAndWait(Save* page) {
        // Counts the boxes first, so that only a box shown after this Save counts as the final
        // message. A timeout returns an empty string, which fails the caller's comparisons.
        const auto before = m_desktop->Boxes().size();
        QTest::mouseClick(page->Control<QAbstractButton>(Save::kSave), Qt::LeftButton);
        if (!RunUntil([&] { return IsIdle(page) && m_desktop->Boxes().size() > before; }))
            return {};
        return m_desktop->Boxes().last().text;
    }

    // Presses Save and runs action on the UI thread while the worker waits in the middle of the first large
    // entry: the bar of the archive has passed 10 %, and the run cannot end before action returns.
    void WhileSaving(Save* page, const std::function<void()>& action) {
        // The entry bar's range is per mille, so 100 is the 10 % the comment above names.
        auto* bar = page->Control<QProgressBar>(Save::kEntryBar);
        bool done = false;
        // done keeps action from running again on later values. The action runs inside the slot,
        // on the UI thread, before the bar can move on.
        const auto connection = connect(bar, &QProgressBar::valueChanged, page, [&](int value) {
            if (!done && value >= 100) {
                done = true;
                action();
            }
        });
        QTest::mouseClick(page->Control<QAbstractButton>(Save::kSave), Qt::LeftButton);
        QVERIFY(RunUntil([&] { return done; }));
        // The lambda holds references to done and action, which end with this call, so it must be
        // disconnected before returning.
        disconnect(connection);
    }

    // The save page as the multiple-files page opens it, over these archives in this order.
    Save* OpenListSavePage(const QStringList& archives, int mode) {
        // The list page is not on the road, so the app-wide input and recovery modes it would set
        // are set here. The save page is given the archives directly and the main page as its
        // owner.
        theApp.m_nInputMode = zr::InputMode::Multiple;
        theApp.m_nRecoveryMode = mode == kAdvanced ? zr::ScanMode::Advanced : zr::ScanMode::Standard;
        m_main = std::make_unique<COlveskArchiveRepProjDlg>();
        auto* page = new Save(m_main.get());
        page->SetArchives(archives);
        page->show();
        return page;
    }

    // The Yes must be queued before the click, as the stop question is asked during it.
    void StopNow(Save* page) {
        m_desktop->QueueAnswer(zr::IDYES);
        QTest::mouseClick(page->Control<QAbstractButton>(Save::kStop), Qt::LeftButton);
    }

private Q_SLOTS:
    // Checks that both temporary folders exist, points TMPDIR at m_tmp, and builds the shared
    // archives once for every test.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_tmp.isValid());
        // Qt takes its temporary folder from TMPDIR on Unix, so the program's temporary files land
        // in m_tmp, where opensIdleWithItsTexts checks them.
        qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
        // Archives for the tests that neither change them nor write beside them.
        m_shared = std::make_unique<test::SaveTestArchives>(m_dir.filePath(QStringLiteral("shared")));
        // Tests that read these paths must neither change these archives nor write beside them.
        m_sharedRoad = m_shared->Road();
        m_sharedLarge = m_shared->Large();
    }

    // Every test starts from reset app state and a new scripted desktop with empty queues and
    // records. Its own archives go under test1, test2 and so on.
    void init() {
        test::ResetApp();
        m_desktop = std::make_unique<zr::ScriptedDesktop>();
        m_archives = std::make_unique<test::SaveTestArchives>(m_dir.filePath(QStringLiteral("test%1").arg(++m_nTests)));
    }

    // Runs after each test, passed or failed.
    void cleanup() {
        if (m_main) {
            zr::WizardPage::WaitForWorkers(*m_main); // no worker may outlive its test
            m_main.reset();
        }
        m_desktop.reset();
        // Forced to zero so that a test which ended during a run does not leave the next one
        // seeing a process still running.
        theApp.m_nRunning.store(0);
    }

    // The save page on arrival: the preview hidden behind it, the idle look, the check box clear,
    // and its texts and tooltips as expected.
    void opensIdleWithItsTexts() {
        Save* page = OpenSavePage(m_sharedRoad, kStandard);
        QVERIFY(page);
        QVERIFY(page->isVisible());
        QVERIFY(m_preview->isHidden());
        QVERIFY(IsIdle(page));
        QCOMPARE(page->windowTitle(), QStringLiteral("Olvesk Zip Repair(Demo) v22.0"));
        QVERIFY(!page->Control<QCheckBox>(Save::kOriginalFolder)->isChecked());
        QCOMPARE(page->Control<QCheckBox>(Save::kOriginalFolder)->text(),
                 QStringLiteral("Save output &files in original files folder"));
        QCOMPARE(page->Control(Save::kSave)->toolTip(), QStringLiteral("Click Save button to save repaired file."));
        QCOMPARE(page->Control(Save::kStop)->toolTip(),
                 QStringLiteral("Click Stop button to stop the running process."));
        QCOMPARE(page->Control(Save::kBrowse)->toolTip(), QStringLiteral("Browse folder to save output file."));
        QVERIFY(!QDir(m_tmp.filePath(QStringLiteral("zipTmpOlv"))).exists()); // cleared when the page opened
    }

    // Standard Mode: the repaired archive holds the entries that check out and passes unzip -t; the damaged
    // archive is not changed; the message says first what happened to it; Yes opens the folder holding the output
    // and the map of the archive.
    void standardRoadGivesArchiveThatUnzipAccepts() {
        // The expectations below treat dir/b.bin as the damaged entry: one damaged file, and that
        // name absent from the repaired archive.
        const QString archive = m_archives->Road(QStringList{QStringLiteral("dir/b.bin")});
        // The bytes before the save are compared at the end to show the damaged archive is not
        // changed.
        const QByteArray before = test::SaveTestArchives::Read(archive);
        Save* page = OpenSavePage(archive, kStandard);
        QVERIFY(page);
        const QString out = Destination();
        Choose(page, out);
        // Yes to the final question opens both the folder and the map, which Addresses records in
        // that order.
        m_desktop->QueueAnswer(zr::IDYES);
        const QString message = SaveAndWait(page);
        const QString repaired = out + QStringLiteral("/road_repaired.zip");
        const QString report = out + QStringLiteral("/road_repair-report.txt");
        const QString map = out + QStringLiteral("/road_repair-report.html");
        QCOMPARE(message,
                 QStringLiteral(
                     "Recovery process completed.\n\n"
                     "What happened to the zip file:\n- The archive ends early.\n\n"
                     "Verified files: 3\nDamaged files, left out of the repaired archive: 1\nOther files left out: 0\n"
                     "Not a clean run: the end of the zip file was not found, so files after the end of the "
                     "data may be lost.\n\n"
                     "Repaired zip file: %1\nReport: %2\nMap of the zip file: %3\n\n"
                     "Do you want to open the output folder, and the map of the zip file in the browser?")
                     .arg(repaired, report, map));
        // The final box asks a Yes/No question with the information icon.
        QCOMPARE(m_desktop->Boxes().last().style, zr::MB_YESNO | zr::MB_ICONINFORMATION);
        QCOMPARE(m_desktop->Addresses(), (QStringList{out, map}));
        QCOMPARE(FilesUnder(out),
                 (QStringList{QStringLiteral("road_repair-report.html"), QStringLiteral("road_repair-report.txt"),
                              QStringLiteral("road_repaired.zip")}));
        // unzip -t exits 0 only when every entry of the repaired archive tests good.
        QCOMPARE(test::SaveTestArchives::UnzipTest(repaired), 0);
        QCOMPARE(test::SaveTestArchives::UnzipNames(repaired),
                 (QStringList{QStringLiteral("a.txt"), QStringLiteral("docs/c.txt"), QStringLiteral("docs/d.txt")}));
        QCOMPARE(test::SaveTestArchives::Read(archive), before);
    }

    // In Advanced Mode every entry of the shared archive is recovered byte for byte into a folder
    // named after it.
    void advancedRoadRecoversTheOriginals() {
        Save* page = OpenSavePage(m_sharedRoad, kAdvanced);
        QVERIFY(page);
        const QString out = Destination();
        Choose(page, out);
        // No answer is queued here, so no address is opened, as the check of Addresses below
        // expects.
        const QString message = SaveAndWait(page);
        const QString folder = out + QStringLiteral("/road_recovered");
        QVERIFY2(message.contains(QStringLiteral("Verified files: 4\n")), qPrintable(message));
        QVERIFY(message.contains(QStringLiteral("Recovered files folder: %1\n").arg(folder)));
        QVERIFY(m_desktop->Addresses().isEmpty()); // the question was answered No
        QCOMPARE(FilesUnder(folder), m_shared->RoadNames());
        for (const QString& name : m_shared->RoadNames())
            QCOMPARE(test::SaveTestArchives::Read(folder + u'/' + name), m_shared->Original(name));
    }

    // The run is given the entries the preview listed, not a search of its own: a preview stopped early
    // leads to a repaired archive of the entries it had listed.
    void savesTheEntriesThePreviewListed() {
        // Sets the app state and builds the mode page directly, without the main page, over an
        // archive of 20000 small entries, enough for the scan to be caught part way.
        m_main = std::make_unique<COlveskArchiveRepProjDlg>();
        theApp.m_nInputMode = zr::InputMode::Single;
        theApp.m_nRecoveryMode = zr::ScanMode::Standard;
        theApp.m_strZipPath = m_archives->ManySmall(20000);
        auto* recMode = new COlveskRecModeDlg(m_main.get());
        recMode->OnNext();
        m_preview = recMode->findChild<COlveskFilePreviewDlg*>();
        // Stopped from within the first batch's call: polling for rows could come after a fast scan had ended.
        m_desktop->QueueAnswer(zr::IDYES);
        auto* bar = m_preview->Control<QProgressBar>(COlveskFilePreviewDlg::kProgress);
        // stopped is captured by value and made mutable, so the preview is stopped only once
        // though the bar keeps moving until the scan ends.
        connect(bar, &QProgressBar::valueChanged, m_preview, [this, stopped = false](int value) mutable {
            if (!stopped && value > 0 && PreviewRows() > 0) {
                stopped = true;
                m_preview->OnStop();
            }
        });
        QVERIFY(RunUntil([this] { return PreviewDone(); }));
        const int rows = PreviewRows();
        // Fewer than 20000 rows shows that the scan was stopped before it listed every entry.
        QVERIFY(rows < 20000);
        m_preview->OnNext();
        Save* page = SavePageOf(m_preview);
        QVERIFY(page);
        const QString out = Destination();
        Choose(page, out);
        const QString message = SaveAndWait(page);
        QVERIFY2(
            message.contains(
                QStringLiteral(
                    "Verified files: %1\nDamaged files, left out of the repaired archive: 0\nOther files left out: 0\n")
                    .arg(rows)),
            qPrintable(message));
        // The repaired archive holds exactly the entries listed, no more and no fewer.
        QCOMPARE(test::SaveTestArchives::UnzipNames(out + QStringLiteral("/many_repaired.zip")).size(), rows);
    }

    // Each mode with the name of its output beside the archive.
    void originalFolderWritesBesideTheArchive_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("output");
        QTest::newRow("standard") << kStandard << QStringLiteral("road_repaired.zip");
        QTest::newRow("advanced") << kAdvanced << QStringLiteral("road_recovered");
    }

    // A destination is chosen and then overridden by the check box: the output and report go
    // beside the archive, and the chosen folder stays empty.
    void originalFolderWritesBesideTheArchive() {
        QFETCH(int, mode);
        QFETCH(QString, output);
        const QString archive = m_archives->Road();
        Save* page = OpenSavePage(archive, mode);
        QVERIFY(page);
        const QString unused = Destination();
        Choose(page, unused);
        QTest::mouseClick(page->Control<QCheckBox>(Save::kOriginalFolder), Qt::LeftButton);
        const QString message = SaveAndWait(page);
        QVERIFY2(message.startsWith(QStringLiteral("Recovery process completed.")), qPrintable(message));
        const QString beside = QFileInfo(archive).absolutePath();
        QVERIFY(QFileInfo::exists(beside + u'/' + output));
        // The report is named after the mode: repair-report in Standard, extract-report in
        // Advanced.
        QVERIFY(QFileInfo::exists(beside + (mode == kStandard ? QStringLiteral("/road_repair-report.txt")
                                                              : QStringLiteral("/road_extract-report.txt"))));
        QVERIFY(FilesUnder(unused).isEmpty());
    }

    // Ticking the box disables the edit and Browse; clearing it enables them again with the typed
    // text untouched.
    void checkBoxDisablesEditAndBrowseKeepingTheText() {
        Save* page = OpenSavePage(m_sharedRoad, kStandard);
        QVERIFY(page);
        auto* edit = page->Control<QLineEdit>(Save::kDestination);
        auto* box = page->Control<QCheckBox>(Save::kOriginalFolder);
        edit->setText(QStringLiteral("/some/folder"));
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(box->isChecked());
        QVERIFY(!edit->isEnabled());
        QVERIFY(!page->Control(Save::kBrowse)->isEnabled());
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(edit->isEnabled());
        QVERIFY(page->Control(Save::kBrowse)->isEnabled());
        QCOMPARE(edit->text(), QStringLiteral("/some/folder"));
    }

    // The placeholders are filled in by the test: an existing folder for %1 and a file for %2. A
    // null string is the scripted cancel.
    void browseTakesAnExistingFolderTrimmed_data() {
        QTest::addColumn<QString>("chosen"); // %1: an existing folder, %2: a file
        QTest::addColumn<QString>("expected");
        QTest::newRow("folder") << QStringLiteral("%1") << QStringLiteral("%1");
        QTest::newRow("blanks around") << QStringLiteral("  %1 \t") << QStringLiteral("%1");
        QTest::newRow("missing folder") << QStringLiteral("%1/missing") << QStringLiteral("before");
        QTest::newRow("a file") << QStringLiteral("%2") << QStringLiteral("before");
        QTest::newRow("cancelled") << QString() << QStringLiteral("before");
    }

    // Browse takes only a folder that exists, trimmed of blanks. Any other choice, or a cancel,
    // leaves "before" in the edit without a message box.
    void browseTakesAnExistingFolderTrimmed() {
        QFETCH(QString, chosen);
        QFETCH(QString, expected);
        Save* page = OpenSavePage(m_sharedRoad, kStandard);
        QVERIFY(page);
        const QString folder = Destination();
        const QString file = m_sharedRoad;
        page->Control<QLineEdit>(Save::kDestination)->setText(QStringLiteral("before"));
        // QString::replace changes chosen in place, so the queued answer is the filled-in path.
        m_desktop->QueueFolder(chosen.replace(QStringLiteral("%1"), folder).replace(QStringLiteral("%2"), file));
        QTest::mouseClick(page->Control<QAbstractButton>(Save::kBrowse), Qt::LeftButton);
        QCOMPARE(m_desktop->DialogCount(), 1);
        // Replacing %1 in "before" changes nothing, so rejected rows expect the old text.
        QCOMPARE(page->Control<QLineEdit>(Save::kDestination)->text(), expected.replace(QStringLiteral("%1"), folder));
        QVERIFY(m_desktop->Texts().isEmpty());
    }

    // The info icon's tooltip says "file" before the click and "data" after it, and the click
    // starts nothing.
    void infoIconTooltipChangesWhenClicked() {
        Save* page = OpenSavePage(m_sharedRoad, kStandard);
        QVERIFY(page);
        QWidget* info = page->Control(Save::kInfo);
        QCOMPARE(info->toolTip(),
                 QStringLiteral("Select this option to save repaired file in its original file folder."));
        QTest::mouseClick(info, Qt::LeftButton);
        QCOMPARE(info->toolTip(),
                 QStringLiteral("Select this option to save repaired data in its original file folder."));
        QVERIFY(IsIdle(page));
    }

    // The range is set by the test, so 500 is a valid value. Zero and −1 are ignored, leaving the
    // bar at 500.
    void progressIgnoresValuesOfZeroOrLess() {
        Save* page = OpenSavePage(m_sharedRoad, kStandard);
        QVERIFY(page);
        auto* bar = page->Control<QProgressBar>(Save::kEntryBar);
        bar->setRange(0, 1000);
        page->ShowEntryProgress(500);
        QCOMPARE(bar->value(), 500);
        page->ShowEntryProgress(0);
        QCOMPARE(bar->value(), 500);
        page->ShowEntryProgress(-1);
        QCOMPARE(bar->value(), 500);
    }

    // While the run is in the middle of a large entry: the running look, and every guard refuses.
    void guardsAnswerWhileSaving() {
        // Every guard is tried from within the run, while the worker waits for the action: the
        // running look, the labels, the busy refusals and the locked destination.
        const QString archive = m_sharedLarge;
        Save* page = OpenSavePage(archive, kStandard);
        QVERIFY(page);
        Choose(page, Destination());
        WhileSaving(page, [&] {
            QCOMPARE(Running(), 1);
            QVERIFY(IsShown(page, Save::kStop) && !IsShown(page, Save::kSave) && IsShown(page, Save::kWait));
            QVERIFY(IsShown(page, Save::kArchivesBar) && IsShown(page, Save::kEntryBar));
            QCOMPARE(page->Control<QLabel>(Save::kArchiveLabel)->text(),
                     QStringLiteral("Saving 1 of 1: %1").arg(archive));
            QVERIFY(page->Control<QLabel>(Save::kEntryLabel)->text().startsWith(QStringLiteral("File: ")));
            // Each of these three clicks, and OnSave below, is refused with the busy text, four in
            // all.
            for (int id : {Save::kBack, Save::kHome, 2})
                QTest::mouseClick(page->Control<QAbstractButton>(id), Qt::LeftButton);
            page->OnSave(); // Save lies under Stop while the run goes on
            QCOMPARE(m_desktop->Texts(), (QStringList{kBusy, kBusy, kBusy, kBusy}));
            for (int id : {Save::kBrowse, Save::kDestination, Save::kOriginalFolder})
                QVERIFY(!page->Control(id)->isEnabled()); // the destination is fixed for the run
            QCOMPARE(m_desktop->DialogCount(), 0);
            QVERIFY(page->isVisible());
        });
        // Five texts: the four refusals and the final message, which comes once the action returns
        // and the run ends.
        QVERIFY(RunUntil([&] { return IsIdle(page) && m_desktop->Texts().size() == 5; }));
        QVERIFY(page->Control(Save::kDestination)->isEnabled() && page->Control(Save::kOriginalFolder)->isEnabled());
        QVERIFY(m_desktop->Texts().last().startsWith(QStringLiteral("Recovery process completed.")));
    }

    // Stop in the middle of a large entry: no partial file is kept; in Advanced Mode the files saved before it
    // are.
    void stopKeepsNoPartialFile_data() {
        // What each mode keeps after a stop: its kept sentence and the files left in the output
        // folder. Only Advanced Mode keeps a file saved before the large entry.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("standard") << kStandard << QStringLiteral("No repaired zip file was saved.\n")
                                  << QStringList{QStringLiteral("large_repair-report.html"),
                                                 QStringLiteral("large_repair-report.txt")};
        QTest::newRow("advanced") << kAdvanced << QStringLiteral("Files saved before the stop were kept.\n")
                                  << QStringList{QStringLiteral("large_extract-report.html"),
                                                 QStringLiteral("large_extract-report.txt"),
                                                 QStringLiteral("large_recovered/a-first.txt")};
    }

    // Stops in the middle of the large entry and checks the message, the files kept and, in
    // Advanced Mode, the saved file's content.
    void stopKeepsNoPartialFile() {
        QFETCH(int, mode);
        QFETCH(QString, kept);
        QFETCH(QStringList, files);
        Save* page = OpenSavePage(m_sharedLarge, mode);
        QVERIFY(page);
        const QString out = Destination();
        Choose(page, out);
        WhileSaving(page, [&] { StopNow(page); });
        // The running count is already zero once the stop is confirmed, before the page returns to
        // its idle look.
        QCOMPARE(Running(), 0);
        // Two texts: the stop question and the final message.
        QVERIFY(RunUntil([&] { return IsIdle(page) && m_desktop->Texts().size() == 2; }));
        QCOMPARE(m_desktop->Texts().first(), kStopQuestion);
        const QString message = m_desktop->Texts().last();
        QVERIFY2(message.startsWith(QStringLiteral("Recovery process stopped.\n\n")), qPrintable(message));
        QVERIFY2(message.contains(kept), qPrintable(message));
        QCOMPARE(FilesUnder(out), files);
        if (mode == kAdvanced)
            QCOMPARE(test::SaveTestArchives::Read(out + QStringLiteral("/large_recovered/a-first.txt")),
                     m_shared->Original(QStringLiteral("a-first.txt")));
    }

    // Stop on an idle page asks nothing.
    void stopWhileIdleDoesNothing() {
        Save* page = OpenSavePage(m_sharedRoad, kStandard);
        QVERIFY(page);
        page->OnStop();
        QVERIFY(m_desktop->Texts().isEmpty());
    }

    // Back shows the preview with its rows; a second Next replaces the first save page; Home shows the main page.
    void backAndHome() {
        Save* page = OpenSavePage(m_sharedRoad, kStandard);
        QVERIFY(page);
        const int rows = PreviewRows();
        QCOMPARE(rows, 4);
        QPointer<Save> first = page;
        QTest::mouseClick(page->Control<QAbstractButton>(Save::kBack), Qt::LeftButton);
        QVERIFY(page->isHidden());
        QVERIFY(m_preview->isVisible());
        QCOMPARE(PreviewRows(), rows);
        QCOMPARE(m_preview->List().Model().rowCount(), rows);

        QTest::mouseClick(m_preview->Control<QAbstractButton>(COlveskFilePreviewDlg::kNext), Qt::LeftButton);
        // The QPointer is null because the second Next deleted the first save page.
        QVERIFY(!first);
        page = SavePageOf(m_preview);
        QVERIFY(page && page->isVisible());

        QTest::mouseClick(page->Control<QAbstractButton>(Save::kHome), Qt::LeftButton);
        QVERIFY(page->isHidden());
        QVERIFY(m_preview->isHidden());
        // After Home only the main page remains on screen.
        QCOMPARE(test::VisibleWindows(), QList<QWidget*>{m_main.get()});
        QVERIFY(m_desktop->Texts().isEmpty());
    }

    // Each bad destination with its exact message. %1 is replaced by the test's folder.
    void destinationIsCheckedBeforeAnythingRuns_data() {
        QTest::addColumn<QString>("destination"); // %1: the test's folder
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QString() << QStringLiteral("Please select destination path to save files.");
        QTest::newRow("blanks") << QStringLiteral("   ")
                                << QStringLiteral("Please select destination path to save files.");
        QTest::newRow("missing") << QStringLiteral("%1/missing")
                                 << QStringLiteral("Destination folder does not exist:\n%1/missing\n\n"
                                                   "Please select valid destination folder to save files.");
        QTest::newRow("a file") << QStringLiteral("%1/file.txt")
                                << QStringLiteral("Destination folder does not exist:\n%1/file.txt\n\n"
                                                  "Please select valid destination folder to save files.");
        QTest::newRow("not writable") << QStringLiteral("%1/locked")
                                      << QStringLiteral("Files cannot be saved in this folder:\n%1/locked\n\n"
                                                        "Please select another destination folder.");
        // Writable to root by its permissions, but it refuses every new file.
        QTest::newRow("/proc") << QStringLiteral("/proc")
                               << QStringLiteral("Files cannot be saved in this folder:\n/proc\n\n"
                                                 "Please select another destination folder.");
    }

    // Each bad destination is refused at Save with one information box. Nothing runs, and the
    // folder's files stay as they were.
    void destinationIsCheckedBeforeAnythingRuns() {
        QFETCH(QString, destination);
        QFETCH(QString, message);
        Save* page = OpenSavePage(m_sharedRoad, kStandard);
        QVERIFY(page);
        const QString folder = Destination();
        test::SaveTestArchives::Write(folder + QStringLiteral("/file.txt"), "x");
        // The locked folder is made in every row, but the skip below applies only to the rows that
        // need it locked.
        test::LockedFolder locked(folder + QStringLiteral("/locked"));
        if (destination.endsWith(QStringLiteral("locked")) && !locked.IsLocked())
            QSKIP("this user can write into any folder of this file system");
        const QStringList filesBefore = FilesUnder(folder);
        Choose(page, destination.replace(QStringLiteral("%1"), folder));
        QTest::mouseClick(page->Control<QAbstractButton>(Save::kSave), Qt::LeftButton);
        QCOMPARE(m_desktop->Texts(), QStringList{message.replace(QStringLiteral("%1"), folder)});
        QCOMPARE(m_desktop->Boxes().first().style, zr::MB_ICONINFORMATION);
        QVERIFY(IsIdle(page));
        // The short wait lets any late box or run show up before the count is checked again.
        QTest::qWait(50);
        QCOMPARE(m_desktop->Texts().size(), 1);
        QCOMPARE(FilesUnder(folder), filesBefore);
    }

    // The archive gone between the preview and Save: the failure is told, and nothing is written.
    void failureSaysWhatFailed() {
        const QString archive = m_archives->Road();
        Save* page = OpenSavePage(archive, kStandard);
        QVERIFY(page);
        // The archive is removed after the preview, so the run itself meets the missing file.
        QVERIFY(QFile::remove(archive));
        const QString out = Destination();
        Choose(page, out);
        const QString message = SaveAndWait(page);
        QCOMPARE(message, QStringLiteral("Recovery process failed.\n\n"
                                         "The archive could not be opened. (No such file or directory)\n"
                                         "The zip file itself was not changed."));
        // A failure is told in an information box with no question.
        QCOMPARE(m_desktop->Boxes().last().style, zr::MB_ICONINFORMATION);
        QVERIFY(FilesUnder(out).isEmpty());
    }

    // After a confirmed Stop the user may go back and open a new save page while the stopped run still ends:
    // the old page outlives its worker, and the new page's Save waits for that run to be over.
    void newSavePageWhileStoppedRunEnds() {
        // A stopped run and a new save page over the same preview: the old page lives until its
        // worker ends, the new page is refused until then, and afterwards it saves normally.
        Save* page = OpenSavePage(m_sharedLarge, kStandard);
        QVERIFY(page);
        const QString out = Destination();
        Choose(page, out);
        QPointer<Save> old = page;
        Save* fresh = nullptr;
        WhileSaving(page, [&] {
            StopNow(page);
            QTest::mouseClick(page->Control<QAbstractButton>(Save::kBack), Qt::LeftButton);
            m_preview->OnNext();
            fresh = SavePageOf(m_preview);
            QVERIFY(fresh && fresh != page);
            // The old page is hidden but not deleted while its worker still runs.
            QVERIFY(old && old->isHidden()); // held by its worker
            Choose(fresh, out);
            fresh->OnSave();
            // Two texts: the stop question and the new page's busy refusal.
            QCOMPARE(m_desktop->Texts(), (QStringList{kStopQuestion, kBusy}));
        });
        // The old page is deleted once its stopped run has ended, and its stopped message is the
        // third text.
        QTRY_VERIFY_WITH_TIMEOUT(!old, kWaitMs);
        QCOMPARE(m_desktop->Texts().size(), 3);
        QVERIFY(m_desktop->Texts().last().startsWith(QStringLiteral("Recovery process stopped.")));
        const QString message = SaveAndWait(fresh);
        QVERIFY2(message.startsWith(QStringLiteral("Recovery process completed.")), qPrintable(message));
        // The new run writes large_repaired.zip into the same folder, so the stopped run left
        // nothing under that name.
        QVERIFY(QFileInfo::exists(out + QStringLiteral("/large_repaired.zip")));
    }

    // Yes to open the output where the desktop has no program for it: the user is told so, with the path.
    void outputThatCannotBeOpenedIsNamed() {
        // The desktop is told to fail opening. The address is still recorded as tried, and the
        // message gives the path to copy.
        Save* page = OpenSavePage(m_sharedRoad, kStandard);
        QVERIFY(page);
        const QString out = Destination();
        Choose(page, out);
        m_desktop->opensAddresses = false;
        m_desktop->QueueAnswer(zr::IDYES);
        SaveAndWait(page);
        QCOMPARE(m_desktop->Addresses(), QStringList{out});
        QCOMPARE(m_desktop->Texts().last(),
                 QStringLiteral("It could not be opened: the desktop has no program for it. Its path, to copy:\n") +
                     out);
    }

    // Several archives, as the multiple-files page hands them over: each saved in turn, one message.
    void severalArchivesAreSavedInTurn() {
        // Both archives are named road.zip but sit in different folders, so their outputs meet
        // under one name in out.
        const QStringList archives{m_archives->Road(), m_archives->Road(QStringList{QStringLiteral("dir/b.bin")})};
        Save* page = OpenListSavePage(archives, kStandard);
        const QString out = Destination();
        Choose(page, out);
        QList<int> archivesDone;
        // Records every value of the upper bar, to check its order and its reset.
        connect(page->Control<QProgressBar>(Save::kArchivesBar), &QProgressBar::valueChanged, page,
                [&](int value) { archivesDone << value; });
        m_desktop->QueueAnswer(zr::IDYES);
        const QString message = SaveAndWait(page);
        QCOMPARE(message,
                 QStringLiteral(
                     "Recovery process completed.\n\n"
                     "Zip files: 2\nSaved with damage: 2\n\n"
                     "Verified files: 7\nDamaged files, left out of the repaired archive: 1\nOther files left out: 0\n"
                     "Not a clean run: zip files whose end was not found: 2\n\n"
                     "Output folder: %1\n\n"
                     "Summary of the run: %1/zip-repair-summary.txt\n\n"
                     "Do you want to open the summary?")
                     .arg(out));
        // The upper bar runs over both archives' entries, per mille each, and is emptied at the end.
        QVERIFY(archivesDone.contains(1000));
        // Every value but the last must rise. The last is the reset to 0, checked next.
        QVERIFY(std::is_sorted(archivesDone.begin(), archivesDone.end() - 1));
        QCOMPARE(archivesDone.last(), 0);
        QCOMPARE(m_desktop->Addresses(), QStringList{out + QStringLiteral("/zip-repair-summary.txt")});
        // Same names from different folders: the second gets its own names, never the first one's.
        for (const QString& name : {QStringLiteral("road_repaired.zip"), QStringLiteral("road_repaired (2).zip")})
            QCOMPARE(test::SaveTestArchives::UnzipTest(out + u'/' + name), 0);
        // The second archive's report takes " (2)" too, matching its repaired archive.
        QVERIFY(QFileInfo::exists(out + QStringLiteral("/road_repair-report (2).txt")));
    }

    // A list with damage of every kind, in both modes and to both destinations: each archive is saved or
    // reported, the run goes on, and the summary names every archive's outcome.
    void mixedListInBothModesAndDestinations_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("ownFolders");
        QTest::newRow("Standard, chosen folder") << kStandard << false;
        QTest::newRow("Standard, own folders") << kStandard << true;
        QTest::newRow("Advanced, chosen folder") << kAdvanced << false;
        QTest::newRow("Advanced, own folders") << kAdvanced << true;
    }
    // Four archives in both modes and both destinations: one whole, one missing, one damaged, and
    // one that is plain text with no zip entry.
    void mixedListInBothModesAndDestinations() {
        QFETCH(int, mode);
        QFETCH(bool, ownFolders);
        const QString whole = m_archives->Road();
        const QString damaged = m_archives->Road(QStringList{QStringLiteral("dir/b.bin")});
        // This path is never created, so the run meets an archive that does not exist.
        const QString missing = m_dir.filePath(QStringLiteral("gone/missing.zip"));
        const QString noEntry = m_dir.filePath(QStringLiteral("plain%1/text.zip").arg(m_nTests));
        // The text file's folder is numbered by test so that rows do not share it.
        QDir().mkpath(QFileInfo(noEntry).absolutePath());
        QVERIFY(test::SaveTestArchives::Write(noEntry, QByteArray("no zip file at all\n").repeated(50)));
        Save* page = OpenListSavePage({whole, missing, damaged, noEntry}, mode);
        const QString out = Destination();
        if (ownFolders) {
            QTest::mouseClick(page->Control<QCheckBox>(Save::kOriginalFolder), Qt::LeftButton);
            m_desktop->QueueAnswer(zr::IDYES); // go on without the missing one's folder
        } else {
            Choose(page, out);
        }
        const QString message = SaveAndWait(page);
        QVERIFY2(message.startsWith(QStringLiteral("Recovery process completed.\n\nZip files: 4\n"
                                                   "Saved with damage: 2\nFailed: 2\n\n")),
                 qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("missing.zip: ")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("text.zip: ")), qPrintable(message));
        // With own folders each archive writes beside itself, so no names meet and the second gets
        // no " (2)".
        const QString wholeOut = ownFolders ? QFileInfo(whole).absolutePath() : out;
        const QString damagedOut = ownFolders ? QFileInfo(damaged).absolutePath() : out;
        const QString second = ownFolders ? QString() : QStringLiteral(" (2)");
        if (mode == kStandard) {
            QCOMPARE(test::SaveTestArchives::UnzipTest(wholeOut + QStringLiteral("/road_repaired.zip")), 0);
            const QString repaired = damagedOut + QStringLiteral("/road_repaired%1.zip").arg(second);
            QCOMPARE(test::SaveTestArchives::UnzipTest(repaired), 0);
            QVERIFY(!test::SaveTestArchives::UnzipNames(repaired).contains(QStringLiteral("dir/b.bin")));
        } else {
            const QString folder = damagedOut + QStringLiteral("/road_recovered%1").arg(second);
            // The whole archive yields every original. The damaged one yields all but dir/b.bin.
            for (const QString& name : m_archives->RoadNames()) {
                if (name != QStringLiteral("dir/b.bin"))
                    QCOMPARE(test::SaveTestArchives::Read(folder + u'/' + name), m_archives->Original(name));
                QCOMPARE(test::SaveTestArchives::Read(wholeOut + QStringLiteral("/road_recovered/") + name),
                         m_archives->Original(name));
            }
        }
        // With their own folders, the summary goes into the folder above them all.
        const QRegularExpression summaryLine(QStringLiteral("\nSummary of the run: (.*)\n"));
        // The path is taken from the message, so the check below reads the summary where the user
        // was told it is.
        const QString summaryPath = summaryLine.match(message).captured(1);
        // Every archive of the list lies under m_dir, so with own folders that is where the
        // summary goes.
        QCOMPARE(QFileInfo(summaryPath).absolutePath(), ownFolders ? QDir(m_dir.path()).absolutePath() : out);
        const QString summary = QString::fromUtf8(test::SaveTestArchives::Read(summaryPath));
        const QString done = QStringLiteral("\n   saved with damage\n");
        const QString failed = QStringLiteral("\n   failed: ");
        // Each archive is numbered in list order and followed by its outcome on an indented line.
        for (const QString& outcome :
             {QStringLiteral("1. ") + whole + done, QStringLiteral("2. ") + missing + failed,
              QStringLiteral("3. ") + damaged + done, QStringLiteral("4. ") + noEntry + failed})
            QVERIFY2(summary.contains(outcome), qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("Zip files: 4; saved with damage 2, failed 2\n")),
                 qPrintable(summary));
    }

    // Archives run side by side. Stop while two are under way: the first one's output stays, nothing of either
    // one under way is left, and the summary says so.
    void stopKeepsFinishedArchivesOnly_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("Standard") << kStandard;
        QTest::newRow("Advanced") << kAdvanced;
    }
    // Stops while the large and huge archives are under way, then checks the summary's outcomes
    // and that the output folder holds only the first archive's files and the summary.
    void stopKeepsFinishedArchivesOnly() {
        QFETCH(int, mode);
        const QString first = m_archives->Road();
        // Many entries, so that each takes long enough on a quiet machine for the bar to move while it runs; the
        // huge one twice the large one, so that it is still under way when the large one is stopped.
        const auto many = [this](const QString& name, int count) {
            return m_archives->Zip(name, {},
                                   {QStringLiteral("--many"), QString::number(count), QStringLiteral("--cut-central")});
        };
        const QString large = many(QStringLiteral("large.zip"), 20000);
        const QString huge = many(QStringLiteral("huge.zip"), 40000);
        Save* page = OpenListSavePage({first, large, huge}, mode);
        const QString out = Destination();
        Choose(page, out);
        auto* label = page->Control<QLabel>(Save::kArchiveLabel);
        auto* bar = page->Control<QProgressBar>(Save::kEntryBar);
        // The label follows the oldest archive under way: it names the large one once the first has ended. In
        // Advanced Mode the huge one's folder shows that it is under way too.
        const bool sideBySide = zr::recover::RecoveryEngine::DefaultThreads() > 1;
        const auto bothUnderWay = [&] {
            return mode == kStandard || !sideBySide || QFileInfo::exists(out + QStringLiteral("/huge_recovered"));
        };
        bool stopped = false;
        connect(bar, &QProgressBar::valueChanged, page, [&](int value) {
            // The stop comes once the entry bar passes 100, the label names large.zip, and the
            // huge one is also under way where that can be seen.
            if (!stopped && value >= 100 && label->text().contains(QStringLiteral("large.zip")) && bothUnderWay()) {
                stopped = true;
                StopNow(page);
            }
        });
        const QString message = SaveAndWait(page);
        QVERIFY(stopped);
        QVERIFY2(message.startsWith(QStringLiteral("Recovery process stopped.\n\n")), qPrintable(message));
        const QString summary =
            QString::fromUtf8(test::SaveTestArchives::Read(out + QStringLiteral("/zip-repair-summary.txt")));
        const QString stoppedText = QStringLiteral("stopped; nothing of it was kept");
        QVERIFY2(summary.contains(QStringLiteral("1. ") + first + QStringLiteral("\n   saved with damage\n")),
                 qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("2. ") + large + QStringLiteral("\n   ") + stoppedText),
                 qPrintable(summary));
        // The huge one, not followed by the page, may end before the stop on a busy machine: then it is kept.
        const bool hugeDone = summary.contains(QStringLiteral("3. ") + huge + QStringLiteral("\n   saved"));
        if (sideBySide && !hugeDone)
            QVERIFY2(summary.contains(QStringLiteral("3. ") + huge + QStringLiteral("\n   ") + stoppedText),
                     qPrintable(summary));
        // What was removed is not counted: the files verified are those of the zip files kept.
        if (!hugeDone)
            QVERIFY2(message.contains(QStringLiteral("\nVerified files: 4\n")), qPrintable(message));
        QVERIFY2(summary.contains(hugeDone ? QStringLiteral("Zip files: 3; saved with damage 2, stopped 1\n")
                                           : QStringLiteral("Zip files: 3; saved with damage 1, stopped 2\n")),
                 qPrintable(summary));
        const QString suffix = mode == kStandard ? QStringLiteral("_repaired.zip") : QStringLiteral("_recovered");
        const QString report = mode == kStandard ? QStringLiteral("_repair-report") : QStringLiteral("_extract-report");
        // Only the first archive's reports, its output and the summary remain. Nothing of the
        // large archive is expected.
        QStringList expected{QStringLiteral("road") + report + QStringLiteral(".html"),
                             QStringLiteral("road") + report + QStringLiteral(".txt"), QStringLiteral("road") + suffix,
                             QStringLiteral("zip-repair-summary.txt")};
        if (hugeDone)
            expected << QStringLiteral("huge") + report + QStringLiteral(".html")
                     << QStringLiteral("huge") + report + QStringLiteral(".txt") << QStringLiteral("huge") + suffix;
        expected.sort();
        // Only the top level is listed, as the Advanced output is a folder whose files are not
        // compared here.
        const QStringList top = QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        QVERIFY2(top == expected, qPrintable(FilesUnder(out).join(u' ')));
    }

    // Two archives of one name into one folder: the first in the list gets the plain names and the second " (2)",
    // though the second, much smaller, would end first.
    void sameNamesGoInListOrder_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("Standard") << kStandard;
        QTest::newRow("Advanced") << kAdvanced;
    }
    // The first archive holds 16 << 20 = 16,777,216 stored random bytes, so it takes longer than
    // the small second one. Names must still follow list order.
    void sameNamesGoInListOrder() {
        QFETCH(int, mode);
        const QString big = m_archives->Zip(QStringLiteral("road.zip"), {{QStringLiteral("big.bin"), Random(16 << 20)}},
                                            {QStringLiteral("--store"), QStringLiteral("--cut-central")});
        const QString small = m_archives->Road();
        Save* page = OpenListSavePage({big, small}, mode);
        const QString out = Destination();
        Choose(page, out);
        // No to the final question, so nothing is opened.
        m_desktop->QueueAnswer(zr::IDNO);
        const QString message = SaveAndWait(page);
        QVERIFY2(message.startsWith(QStringLiteral("Recovery process completed.\n\nZip files: 2\n")),
                 qPrintable(message));
        // In Standard Mode the name is looked for among the repaired archive's entries; in
        // Advanced Mode, as a file in the recovered folder.
        const auto has = [&](const QString& output, const QString& name) {
            return mode == kStandard
                       ? test::SaveTestArchives::UnzipNames(out + u'/' + output + QStringLiteral(".zip")).contains(name)
                       : QFileInfo::exists(out + u'/' + output + u'/' + name);
        };
        const QString first = mode == kStandard ? QStringLiteral("road_repaired") : QStringLiteral("road_recovered");
        QVERIFY(has(first, QStringLiteral("big.bin")));
        QVERIFY(has(first + QStringLiteral(" (2)"), QStringLiteral("a.txt")));
        const QString report =
            mode == kStandard ? QStringLiteral("road_repair-report") : QStringLiteral("road_extract-report");
        // Each report names its own archive, which shows that " (2)" went to the small archive,
        // second in the list.
        for (const auto& [name, archive] :
             {std::pair{report + QStringLiteral(".txt"), big}, std::pair{report + QStringLiteral(" (2).txt"), small}})
            QVERIFY(test::SaveTestArchives::Read(out + u'/' + name)
                        .contains((QStringLiteral("Archive: ") + archive).toUtf8()));
    }

    // Saving into the zip files' own folders: those that cannot be written are named before anything runs, and
    // the user may go on without their zip files, which then count as failed; nothing is written into them.
    void unwritableOwnFoldersAreNamedFirst_data() {
        // The answer to the question that names the folders which cannot be written.
        QTest::addColumn<int>("answer");
        QTest::newRow("go on without them") << zr::IDYES;
        QTest::newRow("do not save") << zr::IDNO;
    }
    // The first answer goes to the question asked before the run, the second to the final message.
    void unwritableOwnFoldersAreNamedFirst() {
        QFETCH(int, answer);
        const QString writable = m_archives->Road();
        const QString refused = m_archives->Road();
        const QString lockedFolder = QFileInfo(refused).absolutePath();
        test::LockedFolder locked(lockedFolder);
        if (!locked.IsLocked())
            QSKIP("this user can write into any folder of this file system");
        const QStringList before = FilesUnder(lockedFolder);
        Save* page = OpenListSavePage({writable, refused}, kStandard);
        QTest::mouseClick(page->Control<QCheckBox>(Save::kOriginalFolder), Qt::LeftButton);
        m_desktop->QueueAnswer(answer);
        m_desktop->QueueAnswer(zr::IDNO); // the summary is not opened
        QTest::mouseClick(page->Control<QAbstractButton>(Save::kSave), Qt::LeftButton);
        // Yes leads to the question and a final message, No only to the question.
        QVERIFY(RunUntil([&] { return IsIdle(page) && m_desktop->Boxes().size() >= (answer == zr::IDYES ? 2 : 1); }));
        // The short wait lets a late box appear before the texts are read.
        QTest::qWait(50);
        const QStringList texts = m_desktop->Texts();
        QCOMPARE(texts.first(), QStringLiteral("Files cannot be saved in these folders of the zip files:\n%1\n\n"
                                               "Do you want to save the other zip files without them?")
                                    .arg(lockedFolder));
        QCOMPARE(m_desktop->Boxes().first().style, zr::MB_YESNO | zr::MB_ICONQUESTION);
        QCOMPARE(FilesUnder(lockedFolder), before);
        // No stops before anything runs: even the writable folder gets no output.
        if (answer == zr::IDNO) {
            QCOMPARE(texts.size(), 1);
            QVERIFY(!QFileInfo::exists(QFileInfo(writable).absolutePath() + QStringLiteral("/road_repaired.zip")));
            return;
        }
        QCOMPARE(texts.size(), 2);
        QVERIFY2(texts[1].startsWith(QStringLiteral("Recovery process completed.\n\nZip files: 2\n"
                                                    "Saved with damage: 1\nFailed: 1\n\n")),
                 qPrintable(texts[1]));
        // The refused archive is listed as failed, with its folder in brackets.
        QVERIFY2(texts[1].contains(
                     QStringLiteral("road.zip: Files cannot be saved in its folder (%1).\n").arg(lockedFolder)),
                 qPrintable(texts[1]));
        QCOMPARE(test::SaveTestArchives::UnzipTest(QFileInfo(writable).absolutePath() +
                                                   QStringLiteral("/road_repaired.zip")),
                 0);
    }

    // With every zip file's folder refused there is nothing to save: the user is told to choose a folder.
    void noWritableOwnFolderRunsNothing() {
        // The same archive is listed twice; its one refused folder is named once in the message.
        const QString refused = m_archives->Road();
        test::LockedFolder locked(QFileInfo(refused).absolutePath());
        if (!locked.IsLocked())
            QSKIP("this user can write into any folder of this file system");
        Save* page = OpenListSavePage({refused, refused}, kStandard);
        QTest::mouseClick(page->Control<QCheckBox>(Save::kOriginalFolder), Qt::LeftButton);
        QTest::mouseClick(page->Control<QAbstractButton>(Save::kSave), Qt::LeftButton);
        QCOMPARE(m_desktop->Texts(), QStringList{QStringLiteral("Files cannot be saved in the folders of the zip "
                                                                "files:\n%1\n\nPlease select a destination folder.")
                                                     .arg(QFileInfo(refused).absolutePath())});
        // Nothing ran, and the page is idle again.
        QVERIFY(IsIdle(page));
    }

    // The summary of a save into the zip files' own folders goes where the user looks: the folder above them all,
    // or, when that cannot be written, a folder the user picks before anything runs.
    void summaryGoesAboveTheOwnFolders_data() {
        QTest::addColumn<bool>("commonLocked");
        QTest::addColumn<bool>("picked");
        QTest::newRow("the folder above them") << false << false;
        QTest::newRow("that one locked, another picked") << true << true;
        QTest::newRow("that one locked, cancelled") << true << false;
    }
    // Builds a.zip and b.zip under a common folder, one of them inside a hidden folder, and checks
    // where the summary goes, whether a folder was picked, or that a cancel runs nothing.
    void summaryGoesAboveTheOwnFolders() {
        QFETCH(bool, commonLocked);
        QFETCH(bool, picked);
        const QString common = m_dir.filePath(QStringLiteral("common%1").arg(m_nTests));
        const QString first = common + QStringLiteral("/x/.hidden/a.zip");
        const QString second = common + QStringLiteral("/y/b.zip");
        for (const QString& archive : {first, second}) {
            QDir().mkpath(QFileInfo(archive).absolutePath());
            QVERIFY(QFile::copy(m_sharedRoad, archive));
        }
        std::unique_ptr<test::LockedFolder> locked;
        if (commonLocked) {
            // Locking the common folder leaves the archives' own folders writable.
            locked = std::make_unique<test::LockedFolder>(common);
            if (!locked->IsLocked())
                QSKIP("this user can write into any folder of this file system");
        }
        const QString elsewhere = Destination();
        // The picked folder is queued before Save, as the folder dialog opens during the click.
        if (picked)
            m_desktop->QueueFolder(elsewhere);
        Save* page = OpenListSavePage({first, second}, kStandard);
        QTest::mouseClick(page->Control<QCheckBox>(Save::kOriginalFolder), Qt::LeftButton);
        m_desktop->QueueAnswer(zr::IDNO);
        QTest::mouseClick(page->Control<QAbstractButton>(Save::kSave), Qt::LeftButton);
        // Cancelling the folder dialog runs nothing and shows no message.
        if (commonLocked && !picked) {
            QCOMPARE(m_desktop->DialogCount(), 1);
            QVERIFY(IsIdle(page));
            QTest::qWait(50);
            QVERIFY(m_desktop->Texts().isEmpty());
            QVERIFY(!QFileInfo::exists(common + QStringLiteral("/y/b_repaired.zip")));
            return;
        }
        QVERIFY(RunUntil([&] { return IsIdle(page) && !m_desktop->Boxes().isEmpty(); }));
        // The summary goes into the picked folder when one was asked for, and otherwise into the
        // folder above both archives.
        const QString summary = (picked ? elsewhere : common) + QStringLiteral("/zip-repair-summary.txt");
        QVERIFY(QFileInfo::exists(summary));
        QVERIFY2(m_desktop->Texts().first().contains(QStringLiteral("Summary of the run: ") + summary),
                 qPrintable(m_desktop->Texts().first()));
        // The folder dialog is opened only when the common folder is locked.
        QCOMPARE(m_desktop->DialogCount(), commonLocked ? 1 : 0);
    }

private:
    // A zip file of a.txt and b.txt encrypted with password, in a folder of the test.
    QString Encrypted(const QString& name, const QString& password) {
        // Runs the command-line zip with -e and -P, so both files are encrypted with password. Any
        // failure to run it returns an empty path.
        const QString folder = m_dir.filePath(QStringLiteral("encrypted%1").arg(m_nTests));
        QDir().mkpath(folder);
        test::SaveTestArchives::Write(folder + QStringLiteral("/a.txt"), QByteArray(5000, 'a'));
        test::SaveTestArchives::Write(folder + QStringLiteral("/b.txt"), "bee\n");
        QProcess zip;
        zip.setWorkingDirectory(folder);
        zip.start(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-e"), QStringLiteral("-P"), password,
                                          name, QStringLiteral("a.txt"), QStringLiteral("b.txt")});
        if (!zip.waitForFinished() || zip.exitCode() != 0)
            return {};
        return folder + u'/' + name;
    }

    // Answers each passwords dialog of a list save with the next set of answers (zip file name to password; an
    // empty map skips), and records the zip files each one listed and whether anything had been written by then.
    struct PasswordAnswers {
        // One map per expected dialog, used front first. An empty map presses skip.
        QList<QMap<QString, QString>> answers;
        // When set, the dialog's "same" box is ticked before answering.
        bool same = false;
        // For each dialog, the zip file names it asked about, each followed by "not masked" if its
        // edit did not hide the text.
        QList<QStringList> listed;
        // Set if the output folder held any file when a dialog came up, which would mean something
        // was written before the passwords were asked for.
        bool wroteBefore = false;
    };
    // The dialog runs its own modal loop, so a 10 ms timer looks for it as the active modal widget
    // and answers it from within that loop. The caller owns the timer and the script and stops the
    // timer when done.
    void AnswerPasswords(QTimer& timer, PasswordAnswers& script, const QString& out) {
        connect(&timer, &QTimer::timeout, this, [&script, out] {
            auto* dialog = qobject_cast<zr::ArchivePasswordsDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || script.answers.isEmpty())
                return;
            const QMap<QString, QString> answer = script.answers.takeFirst();
            script.wroteBefore = script.wroteBefore || !FilesUnder(out).isEmpty();
            QStringList names;
            for (auto* edit : dialog->findChildren<QLineEdit*>()) {
                // Only the password edits count. Each one's accessible name is the zip file it
                // asks about, which is also the key into the answer map.
                if (!edit->objectName().startsWith(QStringLiteral("password")))
                    continue;
                names << edit->accessibleName();
                if (edit->echoMode() != QLineEdit::Password)
                    names << QStringLiteral("not masked");
                edit->setText(answer.value(edit->accessibleName()));
            }
            script.listed << names;
            if (script.same)
                dialog->findChild<QCheckBox*>(QStringLiteral("same"))->setChecked(true);
            // Clicking a button closes the dialog, so a dialog is answered at most once.
            dialog->findChild<QPushButton*>(answer.isEmpty() ? QStringLiteral("skip") : QStringLiteral("ok"))->click();
        });
        timer.start(10);
    }

private Q_SLOTS:
    // Encrypted archives in a list: which of them hold encrypted files is found before anything runs, and one
    // dialog asks for each one's password (masked), or the same for all, or none; a plain archive is not asked
    // for. Each password opens its own archive only, and the message says which did not open.
    void listAsksEachArchivesPasswordUpFront_data() {
        // The passwords each archive is encrypted with, and the answers typed for it.
        QTest::addColumn<QStringList>("passwords"); // of one.zip, two.zip
        QTest::addColumn<QStringList>("answers");   // typed for one.zip, two.zip; none: skip
        QTest::addColumn<bool>("same");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("savedFiles");
        const QString alpha = QStringLiteral("alpha"), beta = QStringLiteral("beta");
        // Both open: the two encrypted archives are saved whole, the plain one with damage, and 2
        // + 2 = 4 files are recovered.
        QTest::newRow("a password each") << QStringList{alpha, beta} << QStringList{alpha, beta} << false
                                         << QStringLiteral("Zip files: 3\nSaved whole: 2\nSaved with damage: 1\n") << 4;
        // Only one.zip's answer is typed and the same box is ticked, so alpha opens both: 4 from
        // the plain archive + 2 + 2 = 8 verified.
        QTest::newRow("the same for all") << QStringList{alpha, alpha} << QStringList{alpha, QString()} << true
                                          << QStringLiteral("Verified files: 8\n") << 4;
        // alpha does not open two.zip, so only one.zip's 2 files are saved.
        QTest::newRow("one wrong") << QStringList{alpha, beta} << QStringList{alpha, alpha} << false
                                   << QStringLiteral("Zip files whose encrypted files the password does not open:\n"
                                                     "two.zip\n")
                                   << 2;
        // one.zip's two files are not opened; two.zip's two are saved.
        QTest::newRow("one left empty") << QStringList{alpha, beta} << QStringList{QString(), beta} << false
                                        << QStringLiteral("Encrypted files not opened, as no password was given: 2\n")
                                        << 2;
        // An empty answer list makes an empty map, so the dialog is skipped and none of the 4
        // encrypted files is opened.
        QTest::newRow("skip") << QStringList{alpha, beta} << QStringList{} << false
                              << QStringLiteral("Encrypted files not opened, as no password was given: 4\n") << 0;
    }
    void listAsksEachArchivesPasswordUpFront() {
        QFETCH(QStringList, passwords);
        QFETCH(QStringList, answers);
        QFETCH(bool, same);
        QFETCH(QString, expected);
        QFETCH(int, savedFiles);
        const QString one = Encrypted(QStringLiteral("one.zip"), passwords[0]);
        const QString plain = m_archives->Road();
        const QString two = Encrypted(QStringLiteral("two.zip"), passwords[1]);
        // The plain archive sits between the two encrypted ones, and the dialog must still list
        // only those two, in order.
        Save* page = OpenListSavePage({one, plain, two}, kAdvanced);
        const QString out = Destination();
        Choose(page, out);
        PasswordAnswers script;
        script.same = same;
        QMap<QString, QString> typed;
        // Answers are keyed by zip file name, as the dialog's edits are.
        for (qsizetype i = 0; i < answers.size(); ++i)
            typed.insert(i == 0 ? QStringLiteral("one.zip") : QStringLiteral("two.zip"), answers[i]);
        script.answers << typed;
        QTimer timer;
        AnswerPasswords(timer, script, out);
        m_desktop->QueueAnswer(zr::IDNO); // the summary is not opened
        m_desktop->QueueAnswer(zr::IDNO); // nor tried again
        SaveAndWait(page);
        timer.stop();
        // The first text is the final message.
        const QString message = m_desktop->Texts().first();
        // One dialog was shown, and it named only one.zip and two.zip, both masked.
        QCOMPARE(script.listed, (QList<QStringList>{{QStringLiteral("one.zip"), QStringLiteral("two.zip")}}));
        QVERIFY(!script.wroteBefore);
        QVERIFY2(message.contains(expected), qPrintable(message));
        QCOMPARE(FilesUnder(out).filter(QRegularExpression(QStringLiteral("^(one|two)_recovered/"))).size(),
                 savedFiles);
        if (savedFiles > 0)
            QCOMPARE(
                test::SaveTestArchives::Read(out + (answers[0].isEmpty() ? QStringLiteral("/two_recovered/a.txt")
                                                                         : QStringLiteral("/one_recovered/a.txt"))),
                QByteArray(5000, 'a'));
    }

    // A wrong password is said per zip file, and the user may try again: the save runs once more for those zip
    // files only, asking for their passwords anew.
    void wrongPasswordCanBeTriedAgain() {
        // two.zip is first given alpha, which fails; the retry answers beta for it alone.
        const QString one = Encrypted(QStringLiteral("one.zip"), QStringLiteral("alpha"));
        const QString two = Encrypted(QStringLiteral("two.zip"), QStringLiteral("beta"));
        Save* page = OpenListSavePage({one, two}, kAdvanced);
        const QString out = Destination();
        Choose(page, out);
        PasswordAnswers script;
        script.answers << QMap<QString, QString>{{QStringLiteral("one.zip"), QStringLiteral("alpha")},
                                                 {QStringLiteral("two.zip"), QStringLiteral("alpha")}}
                       << QMap<QString, QString>{{QStringLiteral("two.zip"), QStringLiteral("beta")}};
        QTimer timer;
        AnswerPasswords(timer, script, out);
        // The three answers in order: the first run's summary, the try-again question, and the
        // second run's summary.
        m_desktop->QueueAnswer(zr::IDNO);  // the summary is not opened
        m_desktop->QueueAnswer(zr::IDYES); // try two.zip again
        m_desktop->QueueAnswer(zr::IDNO);  // the second run's summary is not opened
        QTest::mouseClick(page->Control<QAbstractButton>(Save::kSave), Qt::LeftButton);
        // Three boxes: the first final message, the try-again question, and the second run's
        // message.
        QVERIFY(RunUntil([&] { return IsIdle(page) && m_desktop->Boxes().size() >= 3; }));
        timer.stop();
        const QStringList texts = m_desktop->Texts();
        QVERIFY2(texts[1].startsWith(QStringLiteral("The password did not open the encrypted files of two.zip.")),
                 qPrintable(texts[1]));
        // The second dialog names only two.zip.
        QCOMPARE(script.listed, (QList<QStringList>{{QStringLiteral("one.zip"), QStringLiteral("two.zip")},
                                                    {QStringLiteral("two.zip")}}));
        // The second run saved two.zip's two files.
        QVERIFY2(texts[2].contains(QStringLiteral("Verified files: 2\n")), qPrintable(texts[2]));
        // The first run made no folder for two.zip, as nothing of it could be saved.
        QCOMPARE(test::SaveTestArchives::Read(out + QStringLiteral("/two_recovered/b.txt")), QByteArray("bee\n"));
    }

private:
    // Root of every test's archives and output folders, removed when the test object ends.
    QTemporaryDir m_dir;
    // The folder TMPDIR points to for the program's temporary files.
    QTemporaryDir m_tmp;
    // Numbers each test's archive folder and the folders that must not collide between data rows.
    int m_nTests = 0;
    // Numbers each output folder from Destination; never reset.
    int m_nFolders = 0;
    std::unique_ptr<zr::ScriptedDesktop> m_desktop;
    // Archives built once and shared by tests that only read them.
    std::unique_ptr<test::SaveTestArchives> m_shared;
    QString m_sharedRoad;
    QString m_sharedLarge;
    // The current test's own archives, rebuilt in init.
    std::unique_ptr<test::SaveTestArchives> m_archives;
    // Owns the main page and every page opened under it; reset in cleanup after its workers end.
    std::unique_ptr<COlveskArchiveRepProjDlg> m_main;
    // The preview found by OpenSavePage or savesTheEntriesThePreviewListed; owned by the page tree
    // under m_main.
    COlveskFilePreviewDlg* m_preview = nullptr;
};

// The pages are widgets, so a full application is needed.
QTEST_MAIN(SavePageTest)
#include "SavePageTest.moc"
