// The multiple-files page on the real road (main page, recovery mode, this page): its layouts, the two workers
// with the file dialog and the folder chooser scripted, the duplicate report, removal, Stop, navigation and the
// archives dropped together on the main page.
#include "PageTestSupport.h"
#include "app/COlveskArchiveRepProjApp.h"
#include "multifile/COlveskMultipleFilesDlg.h"
#include "multifile/FolderSearch.h"
#include "pages/COlveskArchiveRepProjDlg.h"
#include "pages/COlveskRecModeDlg.h"
#include "platform/MessageBoxCodes.h"
#include "platform/testing/ScriptedDesktop.h"
#include "save/COlveskSaveFilesDlg.h"

#include <QDir>
#include <QEventLoop>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <functional>
#include <memory>

using Page = COlveskMultipleFilesDlg;

namespace {

constexpr int kWaitMs = 60000;
const QString kAlready = QStringLiteral("already exist in the list.");
const QString kNotValid = QStringLiteral("Selected file is not valid.");
const QString kAddBusy = QStringLiteral("Please stop the running process to add file(s) in the list.");
const QString kRemoveBusy = QStringLiteral("Please stop the running process to remove file(s) from the list.");
const QString kWaitBusy = QStringLiteral("Please wait while process is running....");
const QString kStopQuestion = QStringLiteral("Are you sure to stop the running process?");

QStringList Names(std::initializer_list<const char*> names) {
    QStringList list;
    for (const char* name : names)
        list << QString::fromUtf8(name);
    return list;
}

bool Shown(const Page* page, int id) {
    return !page->Control(id)->isHidden();
}

bool RunUntil(const std::function<bool()>& done) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
    poll.start(1);
    loop.exec();
    return done();
}

} // namespace

class MultipleFilesPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<zr::ScriptedDesktop> m_desktop;
    std::unique_ptr<COlveskArchiveRepProjDlg> m_main;
    Page* m_page = nullptr;

    QString Make(const QString& name) {
        const QString path = m_dir->filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        return path;
    }

    Page* OpenPage() {
        COlveskRecModeDlg* recMode = m_main->RecModeDlg();
        recMode->OnNext();
        return recMode->MultipleFilesDlg();
    }

    // Presses a button and waits until the worker it started has ended.
    void RunWorker(int button) {
        test::Click(m_page, button);
        QVERIFY(RunUntil([this] { return !m_page->IsWorking(); }));
    }

    void Add(const QStringList& paths) {
        m_desktop->QueueFileNames(paths);
        RunWorker(Page::kAddFiles);
    }

    void Search(const QString& folder) {
        m_desktop->QueueFolder(folder);
        RunWorker(Page::kSearchFiles);
    }

    bool IsIdle() const {
        return theApp.m_nRunning.load() == 0 && Shown(m_page, Page::kNext) && !Shown(m_page, Page::kStop) &&
               !Shown(m_page, Page::kWait) && !Shown(m_page, Page::kCurrentFile) && !Shown(m_page, Page::kProgress);
    }

    QString CountShown() const {
        const bool caption = Shown(m_page, Page::kCountCaption);
        const QString value = m_page->Control<QLabel>(Page::kCount)->text();
        if (caption != Shown(m_page, Page::kCount))
            return QStringLiteral("caption and value disagree");
        return caption ? value : QStringLiteral("hidden");
    }

    QTreeWidget* List() const { return m_page->Control<QTreeWidget>(Page::kList); }

    // Drops names (made in the folder unless they start with "missing"; a trailing "/" makes a folder, a "https:"
    // name is a remote address) on a fresh main page. True when the page took the drop.
    bool DropOnFreshMainPage(const QStringList& names) {
        zr::WizardPage::WaitForWorkers(*m_main);
        m_main = std::make_unique<COlveskArchiveRepProjDlg>();
        m_main->show();
        QList<QUrl> urls;
        for (const QString& name : names) {
            if (name.startsWith(QStringLiteral("https:"))) {
                urls << QUrl(name);
                continue;
            }
            if (name.endsWith(u'/'))
                QDir().mkpath(m_dir->filePath(name));
            else if (!name.startsWith(QStringLiteral("missing")))
                Make(name);
            urls << QUrl::fromLocalFile(m_dir->filePath(name));
        }
        return test::DropUrls(m_main.get(), urls);
    }

    // Main page's Next, then the recovery-mode page's Next.
    void GoToPage() {
        test::Click(m_main.get(), 1008);
        m_page = OpenPage();
    }

    QStringList Paths(const QStringList& names) const {
        QStringList paths;
        for (const QString& name : names)
            paths << m_dir->filePath(name);
        return paths;
    }

private Q_SLOTS:
    void init() {
        test::ResetApp();
        m_dir = std::make_unique<QTemporaryDir>();
        m_desktop = std::make_unique<zr::ScriptedDesktop>();
        m_main = std::make_unique<COlveskArchiveRepProjDlg>();
        m_main->show();
        test::Click(m_main.get(), COlveskArchiveRepProjDlg::kMultiple);
        m_main->OnNext();
        m_page = OpenPage();
        QVERIFY(m_page != nullptr && m_page->isVisible());
    }
    void cleanup() {
        m_desktop->onMessageBox = nullptr;
        zr::WizardPage::WaitForWorkers(*m_main); // no worker may outlive its test
        m_main.reset();
        m_desktop.reset();
        m_dir.reset();
    }

    void opensIdleWithItsTexts() {
        QCOMPARE(List()->headerItem()->text(0), QStringLiteral("File Name"));
        // The column takes the list's width and elides long paths in the middle, where the file name is not.
        QCOMPARE(List()->columnWidth(0), List()->viewport()->width());
        QCOMPARE(List()->textElideMode(), Qt::ElideMiddle);
        QVERIFY(IsIdle());
        QCOMPARE(CountShown(), QStringLiteral("hidden"));
        QCOMPARE(m_page->Control<QLabel>(Page::kCountCaption)->text(), QStringLiteral("Number of files:"));
        const QList<std::pair<int, QString>> tips{
            {Page::kAddFiles, QStringLiteral("Add file(s) in the list.")},
            {Page::kSearchFiles, QStringLiteral("Search file(s) in selected folder")},
            {Page::kRemoveFiles, QStringLiteral("Remove selected file(s) from the list")},
            {Page::kRemoveAll, QStringLiteral("Remove all file(s) from the list")}};
        for (const auto& [id, tip] : tips) {
            QCOMPARE(m_page->Control(id)->toolTip(), tip);
            QVERIFY(!m_page->Control<QAbstractButton>(id)->icon().isNull());
        }
    }

    // The same archive is the same file, however its path is spelt; names that differ in letter case are two
    // files on a file system that tells case apart, and both are listed.
    void duplicatesAreTheSameFile_data() {
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("listed");
        QTest::newRow("other letter case") << QStringLiteral("A.zip") << true;
        QTest::newRow("another file") << QStringLiteral("b.zip") << true;
        QTest::newRow("dot segment") << QStringLiteral("./a.zip") << false;
        QTest::newRow("symbolic link") << QStringLiteral("link.zip") << false;
    }
    void duplicatesAreTheSameFile() {
        QFETCH(QString, second);
        QFETCH(bool, listed);
        const QString a = Make(QStringLiteral("a.zip"));
        Make(QStringLiteral("A.zip"));
        Make(QStringLiteral("b.zip"));
        QFile::link(a, m_dir->filePath(QStringLiteral("link.zip")));
        Add({a});
        m_desktop->Clear();
        const QString path = m_dir->path() + u'/' + second;
        Add({path});
        QCOMPARE(m_page->Files(), listed ? (QStringList{a, path}) : (QStringList{a}));
        QCOMPARE(m_desktop->Texts(), listed ? QStringList() : (QStringList{path + kAlready}));
    }

    // The second path is listed already: one report, path and text joined; the bar counts every path handled.
    void addFilesListsNewPathsAndReportsListedOnes() {
        const QString a = Make(QStringLiteral("a.zip")), b = Make(QStringLiteral("b.zip")),
                      c = Make(QStringLiteral("c.ZIP"));
        Add({b});
        QList<int> positions;
        QList<int> maximums;
        auto* bar = m_page->Control<QProgressBar>(Page::kProgress);
        connect(bar, &QProgressBar::valueChanged, this, [&](int value) {
            positions << value;
            maximums << bar->maximum();
        });
        m_desktop->Clear();
        const QString bAgain = m_dir->path() + QStringLiteral("/./b.zip");
        Add({a, bAgain, c});
        QCOMPARE(m_page->Files(), (QStringList{b, a, c}));
        QCOMPARE(List()->topLevelItem(1)->toolTip(0), a); // the whole path on hover
        QCOMPARE(m_desktop->Texts(), QStringList{bAgain + kAlready});
        QCOMPARE(m_desktop->Boxes().first().checkLabel, QStringLiteral("Do not show again"));
        QCOMPARE(m_desktop->DialogTitles(), QStringList{QStringLiteral("ZIP File(s) (*.zip)|*.zip||")});
        QCOMPARE(positions, (QList<int>{1, 3, 0})); // 1 and 3 at the rows, 3 again at the end, 0 once hidden
        QCOMPARE(maximums.first(), 3);
        QVERIFY(IsIdle());
        QCOMPARE(CountShown(), QStringLiteral("3"));
        QCOMPARE(m_page->Control<QLabel>(Page::kCurrentFile)->text(), c);
    }

    // The busy layout while a box of the run is up, in the order of its steps.
    void busyLayoutWhileARunHandlesPaths() {
        const QString a = Make(QStringLiteral("a.zip"));
        Add({a});
        bool checked = false;
        m_desktop->onMessageBox = [&](const zr::MessageBoxRequest&) {
            checked = true;
            QCOMPARE(theApp.m_nRunning.load(), 1);
            QVERIFY(Shown(m_page, Page::kStop) && !Shown(m_page, Page::kNext) && Shown(m_page, Page::kWait));
            QVERIFY(Shown(m_page, Page::kCurrentFile) && Shown(m_page, Page::kProgress));
            QCOMPARE(CountShown(), QStringLiteral("hidden"));
        };
        Add({a});
        QVERIFY(checked);
        QCOMPARE(CountShown(), QStringLiteral("1"));
    }

    void cancelledDialogsChangeNothing() {
        const QString a = Make(QStringLiteral("a.zip"));
        Add({a});
        m_desktop->Clear();
        Add({});
        Search(QString());                               // cancelled
        Search(QStringLiteral("  "));                    // blanks only
        Search(a);                                       // a file, not a folder
        Search(m_dir->filePath(QStringLiteral("gone"))); // no such folder
        QCOMPARE(m_desktop->DialogCount(), 5);
        QCOMPARE(m_desktop->DialogTitles().last(), QStringLiteral("Select folder to search file(s)"));
        QVERIFY(m_desktop->Texts().isEmpty());
        QCOMPARE(m_page->Files(), QStringList{a});
        QVERIFY(IsIdle());
        QCOMPARE(CountShown(), QStringLiteral("1"));
    }

    // "Do not show again" silences the rest of one run, not the next run.
    void doNotShowAgainLastsOneRun() {
        const QStringList paths{Make(QStringLiteral("a.zip")), Make(QStringLiteral("b.zip")),
                                Make(QStringLiteral("c.zip"))};
        Add(paths);
        m_desktop->Clear();
        m_desktop->QueueAnswer(zr::IDOK, false);
        m_desktop->QueueAnswer(zr::IDOK, true);
        Add(paths);
        QCOMPARE(m_desktop->Texts().size(), 2);
        Add(paths);
        QCOMPARE(m_desktop->Texts().size(), 5);
        m_desktop->Clear();
        m_desktop->QueueAnswer(zr::IDOK, true);
        Search(m_dir->path()); // the same for the folder search
        QCOMPARE(m_desktop->Texts().size(), 1);
        QCOMPARE(m_page->Files(), paths);
    }

    // A file deleted while an earlier path's report is up is reported when its turn comes; the folder search
    // names it in front of the text.
    void fileDeletedBeforeItsTurn_data() {
        QTest::addColumn<bool>("search");
        QTest::newRow("add files") << false;
        QTest::newRow("search files") << true;
    }
    void fileDeletedBeforeItsTurn() {
        QFETCH(bool, search);
        const QString folder = m_dir->filePath(QStringLiteral("t"));
        QStringList order{Make(QStringLiteral("t/a.zip")), Make(QStringLiteral("t/b.zip"))};
        if (search) { // the walk's order, which the file system decides
            std::vector<std::string> found;
            const std::atomic<int> running(1);
            zr::FolderSearch(running).Run(folder.toStdString(), "zip", found);
            QCOMPARE(found.size(), std::size_t{2});
            order = QStringList{QString::fromStdString(found[0]), QString::fromStdString(found[1])};
        }
        const QString listed = order[0], deleted = order[1];
        Add({listed});
        m_desktop->Clear();
        m_desktop->onMessageBox = [&](const zr::MessageBoxRequest& box) {
            if (box.text.startsWith(listed))
                QFile::remove(deleted);
        };
        if (search)
            Search(folder);
        else
            Add(order);
        QCOMPARE(m_desktop->Texts(), (QStringList{listed + kAlready, search ? deleted + kNotValid : kNotValid}));
        QCOMPARE(m_page->Files(), QStringList{listed});
    }

    void removeFilesKeepsTheOrderOfTheRest() {
        QStringList paths;
        for (int i = 1; i <= 5; ++i)
            paths << Make(QStringLiteral("%1.zip").arg(i));
        Add(paths);
        List()->topLevelItem(1)->setSelected(true);
        List()->topLevelItem(3)->setSelected(true);
        test::Click(m_page, Page::kRemoveFiles);
        QCOMPARE(m_page->Files(), (QStringList{paths[0], paths[2], paths[4]}));
        QCOMPARE(CountShown(), QStringLiteral("3"));
        QVERIFY(m_page->IsNotInList(paths[1]) && !m_page->IsNotInList(paths[2]));
        Add({paths[1]}); // a removed path can be added again, at the end
        QCOMPARE(m_page->Files().last(), paths[1]);
        List()->selectAll();
        test::Click(m_page, Page::kRemoveFiles);
        QCOMPARE(CountShown(), QStringLiteral("hidden"));
        QCOMPARE(m_page->Control<QLabel>(Page::kCount)->text(), QString()); // emptied, not only hidden
    }

    // Three texts that differ by a word or a full stop.
    void removalMessages_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("message");
        QTest::newRow("remove files, empty")
            << 0 << int(Page::kRemoveFiles) << "No file(s) is present in the list to remove.";
        QTest::newRow("remove files, none selected")
            << 2 << int(Page::kRemoveFiles) << "No file(s) selected to remove.";
        QTest::newRow("remove all, empty") << 0 << int(Page::kRemoveAll) << "No file is present in the list to remove";
        QTest::newRow("remove all") << 2 << int(Page::kRemoveAll) << QString();
        QTest::newRow("next, empty") << 0 << int(Page::kNext) << "Please add file(s) to continue the recovery process.";
    }
    void removalMessages() {
        QFETCH(int, rows);
        QFETCH(int, button);
        QFETCH(QString, message);
        for (int i = 0; i < rows; ++i)
            Add({Make(QStringLiteral("%1.zip").arg(i))});
        test::Click(m_page, button);
        QCOMPARE(m_desktop->Texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(m_page->Files().size(), message.isEmpty() ? 0 : rows);
        QCOMPARE(CountShown(), message.isEmpty() || rows == 0 ? QStringLiteral("hidden") : QString::number(rows));
        QVERIFY(m_page->isVisible());
    }

    // Every list command and every way off the page is refused while a run is busy (held here in a report).
    void busyGuards() {
        const QString a = Make(QStringLiteral("a.zip"));
        Add({a});
        m_desktop->Clear();
        QStringList refusals;
        m_desktop->onMessageBox = [&](const zr::MessageBoxRequest& box) {
            if (!box.text.endsWith(kAlready))
                return;
            for (int id : {Page::kAddFiles, Page::kSearchFiles, Page::kRemoveFiles, Page::kRemoveAll})
                test::Click(m_page, id);
            m_page->OnNext(); // hidden in the busy layout, but guarded all the same
            for (int id : {1010, int(Page::kHome), 2, 1007})
                test::Click(m_page, id);
        };
        Add({a});
        m_desktop->onMessageBox = nullptr;
        QCOMPARE(m_desktop->Texts().mid(1), (QStringList{kAddBusy, kAddBusy, kRemoveBusy, kRemoveBusy, kWaitBusy,
                                                         kWaitBusy, kWaitBusy, kWaitBusy, kWaitBusy}));
        QCOMPARE(m_page->Files(), QStringList{a});
        QVERIFY(m_page->isVisible());
        QCOMPARE(m_desktop->DialogCount(), 1); // the refused Add files and Search files opened nothing
    }

    // Stop asks; No lets the run go on, Yes ends it before the next path that is not listed yet.
    void stopAsksFirst_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("rows");
        QTest::newRow("No") << int(zr::IDNO) << 3;
        QTest::newRow("Yes") << int(zr::IDYES) << 1;
    }
    void stopAsksFirst() {
        QFETCH(int, answer);
        QFETCH(int, rows);
        const QString a = Make(QStringLiteral("a.zip")), b = Make(QStringLiteral("b.zip")),
                      c = Make(QStringLiteral("c.zip"));
        Add({a});
        m_desktop->Clear();
        int flagAfterStop = -1;
        m_desktop->onMessageBox = [&](const zr::MessageBoxRequest& box) {
            if (!box.text.endsWith(kAlready))
                return;
            m_desktop->QueueAnswer(answer);
            test::Click(m_page, Page::kStop);
            flagAfterStop = theApp.m_nRunning.load();
        };
        Add({a, b, c});
        QCOMPARE(m_desktop->Texts(), (QStringList{a + kAlready, kStopQuestion}));
        QCOMPARE(m_desktop->Boxes().last().style, zr::MB_YESNO | zr::MB_ICONINFORMATION);
        QCOMPARE(flagAfterStop, answer == zr::IDYES ? 0 : 1);
        QCOMPARE(m_page->Files().size(), rows);
        QVERIFY(IsIdle());
    }

    // The folder search adds what the walk finds in its order; a second search finds every path listed.
    void searchAddsInWalkOrderAndFindsThemListedTheSecondTime() {
        for (const char* name : {"a.zip", "c.zip.bak", ".zip", "sub/b.ZIP", "sub/deep/.hidden.zip", "x.zipx"})
            Make(QLatin1String(name));
        Search(m_dir->path() + QStringLiteral("  "));
        const QStringList found = m_page->FoundFiles();
        QCOMPARE(m_page->Files(), found);
        QStringList sorted = found;
        sorted.sort();
        const QString root = m_dir->path() + u'/';
        QCOMPARE(sorted,
                 (QStringList{root + QStringLiteral(".zip"), root + QStringLiteral("a.zip"),
                              root + QStringLiteral("sub/b.ZIP"), root + QStringLiteral("sub/deep/.hidden.zip")}));
        QVERIFY(m_desktop->Texts().isEmpty());
        QVERIFY(IsIdle());
        QCOMPARE(CountShown(), QStringLiteral("4"));
        Search(m_dir->path());
        QCOMPARE(m_desktop->Texts().size(), 4);
        QCOMPARE(m_desktop->Texts().first(), found.first() + kAlready);
        QCOMPARE(m_page->Files(), found);
    }

    void searchOfAFolderWithoutArchivesChangesNothing() {
        Make(QStringLiteral("a.txt"));
        Search(m_dir->path());
        QVERIFY(m_page->Files().isEmpty());
        QVERIFY(m_desktop->Texts().isEmpty());
        QVERIFY(IsIdle());
        QCOMPARE(CountShown(), QStringLiteral("hidden"));
    }

    // Next hides the page and the save page's Back shows it as it was; Back and a new Next give an empty page.
    void navigationKeepsOrEmptiesTheList() {
        const QString a = Make(QStringLiteral("a.zip"));
        Add({a});
        test::Click(m_page, Page::kNext);
        auto* save = m_page->findChild<COlveskSaveFilesDlg*>();
        QVERIFY(save && save->isVisible() && m_page->isHidden());
        QCOMPARE(save->Archives(), QStringList{a});
        test::Click(save, 1010);
        QVERIFY(m_page->isVisible());
        QCOMPARE(m_page->Files(), QStringList{a});
        test::Click(m_page, 1010);
        QVERIFY(m_main->RecModeDlg()->isVisible());
        QPointer<Page> old = m_page;
        m_page = OpenPage();
        QVERIFY(m_page != old && m_page->isVisible());
        QVERIFY(m_page->Files().isEmpty());
        QTRY_VERIFY(!old);
    }

    // Several files dropped on the main page choose "Select multiple files"; after the two Nexts this page lists the
    // regular files named like archives, in the order dropped, each once. A drop with none of them changes nothing.
    void droppedArchivesAreListed_data() {
        QTest::addColumn<QStringList>("dropped");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("in the order dropped")
            << Names({"c.zip", "a.zip", "B.ZIP"}) << Names({"c.zip", "a.zip", "B.ZIP"});
        QTest::newRow("others ignored") << Names({"notes.txt", "a.zip", "x.zip.bak", "x.zipx", "folder.zip/",
                                                  "missing.zip", "https://example.com/r.zip", "sub/c.Zip"})
                                        << Names({"a.zip", "sub/c.Zip"});
        QTest::newRow("one archive among others") << Names({"notes.txt", "a.zip"}) << Names({"a.zip"});
        QTest::newRow("duplicates once") << Names({"a.zip", "b.zip", "a.zip", "./b.zip"}) << Names({"a.zip", "b.zip"});
        QTest::newRow("no archive left") << Names({"notes.txt", "missing.zip", "folder.zip/"}) << Names({});
    }
    void droppedArchivesAreListed() {
        QFETCH(QStringList, dropped);
        QFETCH(QStringList, listed);
        QCOMPARE(DropOnFreshMainPage(dropped), !listed.isEmpty());
        QCOMPARE(m_main->Control<QRadioButton>(COlveskArchiveRepProjDlg::kMultiple)->isChecked(), !listed.isEmpty());
        QCOMPARE(m_main->Control(COlveskArchiveRepProjDlg::kPath)->isEnabled(), listed.isEmpty());
        if (listed.isEmpty())
            return;
        GoToPage();
        QVERIFY(m_page != nullptr && m_page->isVisible());
        QVERIFY(theApp.m_nInputMode == zr::InputMode::Multiple);
        QCOMPARE(m_page->Files(), Paths(listed));
        QCOMPARE(CountShown(), QString::number(listed.size()));
        QVERIFY(IsIdle());
        QVERIFY(m_desktop->Texts().isEmpty());
        // The dropped rows count as listed for what is added later.
        Add({m_dir->filePath(listed.front())});
        QCOMPARE(m_desktop->Texts(), QStringList{m_dir->filePath(listed.front()) + kAlready});
    }

    // A new drop replaces the remembered archives; choosing "Select single file" forgets them; the recovery-mode
    // page's Back and Next list them again.
    void droppedArchivesAreReplacedOrForgotten() {
        QVERIFY(DropOnFreshMainPage({QStringLiteral("a.zip"), QStringLiteral("b.zip")}));
        const QList<QUrl> second{QUrl::fromLocalFile(Make(QStringLiteral("c.zip"))),
                                 QUrl::fromLocalFile(Make(QStringLiteral("d.zip")))};
        QVERIFY(test::DropUrls(m_main.get(), second));
        GoToPage();
        QCOMPARE(m_page->Files(), Paths({QStringLiteral("c.zip"), QStringLiteral("d.zip")}));
        test::Click(m_page, 1010);
        m_page = OpenPage();
        QCOMPARE(m_page->Files(), Paths({QStringLiteral("c.zip"), QStringLiteral("d.zip")}));

        test::Click(m_page, 1010);
        test::Click(m_main->RecModeDlg(), 1010);
        QVERIFY(m_main->isVisible());
        test::Click(m_main.get(), COlveskArchiveRepProjDlg::kSingle);
        test::Click(m_main.get(), COlveskArchiveRepProjDlg::kMultiple);
        GoToPage();
        QVERIFY(m_page->Files().isEmpty());
        QCOMPARE(CountShown(), QStringLiteral("hidden"));
    }
};

QTEST_MAIN(MultipleFilesPageTest)
#include "MultipleFilesPageTest.moc"
