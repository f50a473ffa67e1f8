// The preview page on the real road: the recovery-mode page's Next opens it over archives built here, its
// worker scans them, and message boxes answer from a script.
#include "../scan/FailingSource.h"
#include "GatedSource.h"
#include "ZipFixture.h"
#include "app/COlveskArchiveRepProjApp.h"
#include "pages/COlveskRecModeDlg.h"
#include "platform/MessageBoxCodes.h"
#include "platform/testing/ScriptedDesktop.h"
#include "preview/COlveskFilePreviewDlg.h"
#include "preview/CUseShGetFileInfo.h"
#include "scan/ScanEntryInfo.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

using zr::test::FixtureEntry;
using zr::test::LocalEntry;

namespace {

const QString kBusy = QStringLiteral("Please wait for the running process.");
const QString kAborted = QStringLiteral("Recovery process aborted.");
constexpr int kLongScanEntries = 20000;
constexpr int kWaitMs = 60000;

int Running() {
    return theApp.m_nRunning.load();
}

} // namespace

class PreviewPageTest : public QObject {
    Q_OBJECT

private:
    // Opens the preview page for path the way the user does: recovery-mode page, a mode, Next.
    COlveskFilePreviewDlg* Open(const QString& path, int mode) {
        theApp.m_nInputMode = zr::InputMode::Single;
        theApp.m_strZipPath = path;
        if (!m_recMode)
            m_recMode = std::make_unique<COlveskRecModeDlg>(nullptr);
        m_recMode->show();
        QTest::mouseClick(
            m_recMode->Control<QRadioButton>(mode == 2 ? COlveskRecModeDlg::kAdvanced : COlveskRecModeDlg::kStandard),
            Qt::LeftButton);
        m_recMode->OnNext();
        const auto pages = m_recMode->findChildren<COlveskFilePreviewDlg*>(Qt::FindDirectChildrenOnly);
        return pages.isEmpty() ? nullptr : pages.last();
    }

    QString Archive(const QByteArray& bytes) {
        const QString path = m_dir.filePath(QStringLiteral("a%1.zip").arg(++m_nArchives));
        if (!zr::test::WriteFile(path, bytes))
            qFatal("cannot write the test archive");
        return path;
    }

    static bool IsShown(const COlveskFilePreviewDlg* page, int id) { return !page->Control(id)->isHidden(); }

    // The worker has handed the page back: idle look, flag down.
    static bool IsIdle(const COlveskFilePreviewDlg* page) {
        return Running() == 0 && IsShown(page, COlveskFilePreviewDlg::kNext) &&
               !IsShown(page, COlveskFilePreviewDlg::kStop) && !IsShown(page, COlveskFilePreviewDlg::kWait);
    }

    static int Rows(const COlveskFilePreviewDlg* page) { return page->List().Model().GetItemCount(); }
    static QString Cell(const COlveskFilePreviewDlg* page, int row, int column) {
        return page->List().Model().ItemText(row, column);
    }
    static QString CountText(const COlveskFilePreviewDlg* page) {
        return page->Control<QLabel>(COlveskFilePreviewDlg::kCount)->text();
    }

    // Runs action on the UI thread as soon as a scan is under way and the worker has not yet begun to end it.
    static void WhenScanning(COlveskFilePreviewDlg* page, const std::function<void()>& action) {
        QTRY_VERIFY_WITH_TIMEOUT(Running() == 1 && IsShown(page, COlveskFilePreviewDlg::kStop), kWaitMs);
        action();
    }

    // Scans of these archives read through a gate that the test opens.
    void GateArchives(const QList<QPair<QString, std::shared_ptr<zr::test::Gate>>>& gates) {
        COlveskFilePreviewDlg::OpenSource() = [gates, open = m_defaultOpener](const std::string& path) {
            std::unique_ptr<zr::ByteSource> source = open(path);
            for (const auto& [archive, gate] : gates) {
                if (source && QFile::encodeName(archive).toStdString() == path)
                    return std::unique_ptr<zr::ByteSource>(
                        std::make_unique<zr::test::GatedSource>(std::move(source), gate));
            }
            return source;
        };
    }

    void Stop(COlveskFilePreviewDlg* page) {
        m_desktop->QueueAnswer(zr::IDYES);
        QTest::mouseClick(page->Control<QAbstractButton>(COlveskFilePreviewDlg::kStop), Qt::LeftButton);
    }

    // The data of a test run in either scan mode.
    static void BothModes() {
        QTest::addColumn<int>("mode");
        QTest::newRow("standard") << 1;
        QTest::newRow("advanced") << 2;
    }

    const COlveskFilePreviewDlg::SourceOpener m_defaultOpener = COlveskFilePreviewDlg::OpenSource();

private Q_SLOTS:
    void init() {
        QVERIFY(m_dir.isValid());
        m_desktop = std::make_unique<zr::ScriptedDesktop>();
    }

    void cleanup() {
        COlveskFilePreviewDlg::OpenSource() = m_defaultOpener;
        if (m_recMode) {
            zr::WizardPage::WaitForWorkers(*m_recMode); // no worker may outlive its test
            m_recMode.reset();
        }
        m_desktop.reset();
        theApp.m_nRunning.store(0);
    }

    void standardScanListsEntries_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("messages");

        const QByteArray three = LocalEntry({"dir/readme.txt", "hello", {}, {}}) +
                                 LocalEntry({"b.bin", "0123456789", {}, {}}) + LocalEntry({"c", "!", {}, {}});
        const QStringList threeNames{QStringLiteral("dir/readme.txt"), QStringLiteral("b.bin"), QStringLiteral("c")};
        QTest::newRow("three entries") << three << threeNames << QStringList{};
        // A name that reaches the end of the file is not reported.
        QTest::newRow("last name at the end") << three + LocalEntry({"d", "", {}, {}}) << threeNames << QStringList{};
        QTest::newRow("no local header") << QByteArray(5000, 'x') << QStringList{} << QStringList{kAborted};
        QTest::newRow("empty file") << QByteArray() << QStringList{} << QStringList{kAborted};
        QTest::newRow("zeros after the entries") << three + QByteArray(70000, '\0') << threeNames << QStringList{};
    }

    void standardScanListsEntries() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, names);
        QFETCH(QStringList, messages);
        COlveskFilePreviewDlg* page = Open(Archive(bytes), 1);
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(IsIdle(page) && m_desktop->Texts() == messages, kWaitMs);
        QTRY_COMPARE(Rows(page), names.size());
        for (int row = 0; row < names.size(); ++row)
            QCOMPARE(Cell(page, row, 0), names[row]);
        QCOMPARE(page->List().Model().columnCount(), 3);
        const bool counted = !names.isEmpty();
        QTRY_COMPARE(IsShown(page, COlveskFilePreviewDlg::kCount), counted);
        QCOMPARE(IsShown(page, COlveskFilePreviewDlg::kCountCaption), counted);
        if (counted) {
            QCOMPARE(CountText(page), QString::number(names.size()));
            QCOMPARE(Cell(page, 1, 1), QStringLiteral("10"));
            QCOMPARE(Cell(page, 1, 2), QStringLiteral("10"));
            // dir/readme.txt exists nowhere on disk and still gets the text-file icon
            QCOMPARE(page->List().Model().ItemImage(0), zr::CUseShGetFileInfo().GetIconIndex(QStringLiteral("a.txt")));
            QVERIFY(page->List().Model().ItemImage(0) != 0);
        }
        QVERIFY(!IsShown(page, COlveskFilePreviewDlg::kProgress));
    }

    // A split archive given by its first volume is scanned whole; a missing volume takes only its own entries.
    void splitArchiveListsTheEntriesOfEveryVolume_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("middleMissing");
        QTest::newRow("standard, every volume") << 1 << false;
        QTest::newRow("advanced, every volume") << 2 << false;
        QTest::newRow("standard, middle volume missing") << 1 << true;
        QTest::newRow("advanced, middle volume missing") << 2 << true;
    }

    void splitArchiveListsTheEntriesOfEveryVolume() {
        QFETCH(int, mode);
        QFETCH(bool, middleMissing);
        QByteArray bytes;
        QStringList names;
        for (int i = 1; i <= 6; ++i) {
            names << QStringLiteral("e%1.tx").arg(i);
            bytes += LocalEntry({names.back().toUtf8(), QByteArray(100, 'x'), {}, {}});
        }
        QTemporaryDir dir;
        const auto volume = bytes.size() / 3; // two entries each
        for (int v = 0; v < 3; ++v) {
            const QString name = QStringLiteral("vol.zip.%1").arg(v + 1, 3, 10, QLatin1Char('0'));
            if (!middleMissing || v != 1)
                QVERIFY(zr::test::WriteFile(dir.filePath(name), bytes.mid(v * volume, volume)));
        }
        if (middleMissing)
            names = QStringList{names[0], names[1], names[4], names[5]};
        COlveskFilePreviewDlg* page = Open(dir.filePath(QStringLiteral("vol.zip.001")), mode);
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(IsIdle(page), kWaitMs);
        QTRY_COMPARE(Rows(page), names.size());
        for (int row = 0; row < names.size(); ++row)
            QCOMPARE(Cell(page, row, 0), names[row]);
    }

    void missingArchiveIsReported() {
        COlveskFilePreviewDlg* page = Open(m_dir.filePath(QStringLiteral("missing.zip")), 1);
        QTRY_VERIFY_WITH_TIMEOUT(IsIdle(page) && m_desktop->Texts() == QStringList{kAborted}, kWaitMs);
        QCOMPARE(Rows(page), 0);
    }

    // A read that fails part way is said as such, in either mode, instead of "nothing found"; what was found before
    // the failure is not listed.
    void readErrorIsReported_data() { BothModes(); }

    void readErrorIsReported() {
        QFETCH(int, mode);
        const QByteArray bytes = LocalEntry({"a.txt", "hello", {}, {}}) + QByteArray(3 * 1048576, 'x');
        COlveskFilePreviewDlg::OpenSource() = [](const std::string& path) -> std::unique_ptr<zr::ByteSource> {
            QFile file(QFile::decodeName(QByteArray::fromStdString(path)));
            if (!file.open(QIODevice::ReadOnly))
                return nullptr;
            const QByteArray read = file.readAll();
            return std::make_unique<zr::test::FailingSource>(std::vector<std::uint8_t>(read.begin(), read.end()),
                                                             2 * 1048576);
        };
        COlveskFilePreviewDlg* page = Open(Archive(bytes), mode);
        const QStringList said{QStringLiteral("The archive could not be read (injected). No entries can be listed.")};
        QTRY_VERIFY_WITH_TIMEOUT(IsIdle(page) && m_desktop->Texts() == said, kWaitMs);
        QCOMPARE(Rows(page), 0);
    }

    void advancedScanListsFourColumns() {
        const QByteArray bytes = LocalEntry({"a/b/c.txt", "hello", {}, {}}) +
                                 LocalEntry({"empty.txt", "", {}, {}}) + // both sizes 0: not recorded
                                 LocalEntry({"big.bin", "", 0x80000000u, 0xFFFFFFFFu});
        COlveskFilePreviewDlg* page = Open(Archive(bytes), 2);
        QTRY_VERIFY_WITH_TIMEOUT(IsIdle(page) && IsShown(page, COlveskFilePreviewDlg::kCount), kWaitMs);
        const QAbstractItemModel& model = page->List().Model();
        QCOMPARE(model.columnCount(), 4);
        QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("DATE TIME"));
        QCOMPARE(Rows(page), 2);
        QCOMPARE(Cell(page, 0, 0), QStringLiteral("a\\b\\c.txt"));
        QCOMPARE(Cell(page, 0, 1), QStringLiteral("5"));
        QVERIFY(Cell(page, 0, 3).contains(QStringLiteral("October 12, 2022 02:30:08 PM")));
        QCOMPARE(Cell(page, 1, 1), QStringLiteral("2147483648"));
        QCOMPARE(Cell(page, 1, 2), QStringLiteral("4294967295"));
        QCOMPARE(CountText(page), QStringLiteral("2"));
        QVERIFY(m_desktop->Texts().isEmpty());
    }

    // The list keeps each stored byte as a character; the name's tooltip shows what the save will write.
    void nameTooltipShowsTheSavedName_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("tips");
        const QString cafe = QStringLiteral("caf\u00e9.txt");
        const QString naive = QStringLiteral("dir/na\u00efve.txt");
        QTest::newRow("standard: names in the repaired archive")
            << 1 << QStringList{cafe, naive, QStringLiteral("../up.txt")};
        QTest::newRow("advanced: paths in the folder") << 2 << QStringList{cafe, naive, QStringLiteral("up.txt")};
    }

    void nameTooltipShowsTheSavedName() {
        QFETCH(int, mode);
        QFETCH(QStringList, tips);
        const QByteArray bytes = LocalEntry({"caf\xC3\xA9.txt", "utf-8", {}, {}}) +
                                 LocalEntry({"dir/na\x8Bve.txt", "code page 437", {}, {}}) +
                                 LocalEntry({"../up.txt", "up", {}, {}});
        COlveskFilePreviewDlg* page = Open(Archive(bytes), mode);
        QTRY_VERIFY_WITH_TIMEOUT(IsIdle(page) && IsShown(page, COlveskFilePreviewDlg::kCount), kWaitMs);
        QCOMPARE(Rows(page), 3);
        QCOMPARE(Cell(page, 0, 0), QStringLiteral("caf\u00c3\u00a9.txt"));
        const QAbstractItemModel& model = page->List().Model();
        for (int row = 0; row < 3; ++row)
            QCOMPARE(model.data(model.index(row, 0), Qt::ToolTipRole).toString(), tips[row]);
        QCOMPARE(model.data(model.index(0, 1), Qt::ToolTipRole).toString(), Cell(page, 0, 1));
    }

    void advancedScanWithoutEntriesEndsSilently_data() {
        QTest::addColumn<bool>("exists");
        QTest::newRow("no entry") << true;
        QTest::newRow("cannot be opened") << false;
    }

    void advancedScanWithoutEntriesEndsSilently() {
        QFETCH(bool, exists);
        const QString path = exists ? Archive(QByteArray(3000, 'y')) : m_dir.filePath(QStringLiteral("none.zip"));
        COlveskFilePreviewDlg* page = Open(path, 2);
        QTRY_VERIFY_WITH_TIMEOUT(IsIdle(page), kWaitMs);
        QTest::qWait(50);
        QCOMPARE(Rows(page), 0);
        QVERIFY(!IsShown(page, COlveskFilePreviewDlg::kCount));
        QVERIFY(m_desktop->Texts().isEmpty());
    }

    // Stops the scan as soon as the first batch of rows is listed, from within that batch's call.
    void StopAtFirstRows(COlveskFilePreviewDlg* page) {
        auto* bar = page->Control<QProgressBar>(COlveskFilePreviewDlg::kProgress);
        connect(bar, &QProgressBar::valueChanged, page, [this, page, stopped = false](int value) mutable {
            if (!stopped && value > 0 && Rows(page) > 0) {
                stopped = true;
                m_rowsAtStop = Rows(page);
                Stop(page);
            }
        });
    }

    // Rows come in batches while the scan runs; a confirmed Stop keeps those listed and lists none after it.
    void stopKeepsTheRowsListed_data() { BothModes(); }

    void stopKeepsTheRowsListed() {
        QFETCH(int, mode);
        m_rowsAtStop = -1;
        COlveskFilePreviewDlg* page = Open(Archive(zr::test::ManyEntries(kLongScanEntries)), mode);
        StopAtFirstRows(page);
        QTRY_VERIFY_WITH_TIMEOUT(IsIdle(page) && IsShown(page, COlveskFilePreviewDlg::kCount), kWaitMs);
        QCOMPARE(m_desktop->Texts(), QStringList{QStringLiteral("Are you sure to stop the running process?")});
        QVERIFY(m_rowsAtStop > 0 && m_rowsAtStop < kLongScanEntries);
        QTest::qWait(200);
        QCOMPARE(Rows(page), m_rowsAtStop);
        QCOMPARE(CountText(page), QString::number(m_rowsAtStop));
        QCOMPARE(Running(), 0);
    }

    // Every entry arrives, in the order found, across the seams of the batches.
    void batchesListEveryEntryInOrder_data() { BothModes(); }

    void batchesListEveryEntryInOrder() {
        QFETCH(int, mode);
        COlveskFilePreviewDlg* page = Open(Archive(zr::test::ManyEntries(kLongScanEntries)), mode);
        QTRY_VERIFY_WITH_TIMEOUT(IsIdle(page) && IsShown(page, COlveskFilePreviewDlg::kCount), kWaitMs);
        QCOMPARE(Rows(page), kLongScanEntries);
        QCOMPARE(CountText(page), QString::number(kLongScanEntries));
        for (int row : {0, 1999, 2000, 3999, 4000, kLongScanEntries - 1}) {
            QCOMPARE(Cell(page, row, 0), QStringLiteral("file%1.txt").arg(row));
            QCOMPARE(Cell(page, row, 1), QString::number(QByteArray("data " + QByteArray::number(row)).size()));
            QCOMPARE(page->List().Model().GetItemData(row) > page->List().Model().GetItemData(row - 1), row > 0);
        }
        QCOMPARE(page->List().Model().rowCount(), kLongScanEntries);
    }

    void navigationWaitsForScan() {
        COlveskFilePreviewDlg* page = Open(Archive(zr::test::ManyEntries(kLongScanEntries)), 1);
        WhenScanning(page, [&] {
            for (int id : {1010, 1031, 2})
                QTest::mouseClick(page->Control<QAbstractButton>(id), Qt::LeftButton);
            page->OnNext(); // Next lies under Stop while a worker runs
        });
        QCOMPARE(m_desktop->Texts(), QStringList(4, kBusy));
        QVERIFY(page->isVisible());
        QVERIFY(m_recMode->isHidden());
        Stop(page);
        QTRY_VERIFY_WITH_TIMEOUT(IsIdle(page), kWaitMs);
    }

    void backEmptiesListAndHomeKeepsIt() {
        const QString path = Archive(zr::test::ManyEntries(3));
        COlveskFilePreviewDlg* page = Open(path, 1);
        QTRY_VERIFY_WITH_TIMEOUT(IsIdle(page) && IsShown(page, COlveskFilePreviewDlg::kCount), kWaitMs);
        QTest::mouseClick(page->Control<QAbstractButton>(COlveskFilePreviewDlg::kHome), Qt::LeftButton);
        QVERIFY(page->isHidden());
        QVERIFY(m_recMode->isVisible()); // the main page of this chain
        QCOMPARE(Rows(page), 3);
        page->show();
        QTest::mouseClick(page->Control<QAbstractButton>(1010), Qt::LeftButton);
        QCOMPARE(Rows(page), 0);
        QCOMPARE(page->List().Model().rowCount(), 0);
        QVERIFY(page->isHidden());
        QVERIFY(m_recMode->isVisible());
    }

    // After a confirmed Stop the user may leave and start another scan while the first worker still runs: the
    // first page stays alive, hidden, until its worker ends, and the second scan runs at once, complete.
    void pageReplacedWhileItsWorkerRuns() {
        constexpr int entries = 4000;
        QPointer<COlveskFilePreviewDlg> first = Open(Archive(zr::test::ManyEntries(entries)), 2);
        WhenScanning(first, [&] {
            Stop(first);
            QTest::mouseClick(first->Control<QAbstractButton>(1010), Qt::LeftButton);
        });
        QPointer<COlveskFilePreviewDlg> second = Open(Archive(zr::test::ManyEntries(5)), 2);
        QVERIFY(first->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(IsIdle(second) && IsShown(second, COlveskFilePreviewDlg::kCount), kWaitMs);
        QCOMPARE(Rows(second), 5);
        QCOMPARE(CountText(second), QStringLiteral("5"));
        QTRY_VERIFY_WITH_TIMEOUT(!first, kWaitMs);
    }

    // The Advanced scan of a slow archive cannot be stopped, only left: Stop, Back and Next give a new page whose
    // own scan runs and guards the page at once, while the old scan ends unseen, touching neither page nor flag.
    void stoppedSlowScanRunsOnUnseen() {
        const auto firstGate = std::make_shared<zr::test::Gate>();
        const auto secondGate = std::make_shared<zr::test::Gate>();
        const QString slow = Archive(zr::test::ManyEntries(50));
        const QString next = Archive(zr::test::ManyEntries(5));
        GateArchives({{slow, firstGate}, {next, secondGate}});
        QPointer<COlveskFilePreviewDlg> first = Open(slow, 2);
        QVERIFY(IsShown(first, COlveskFilePreviewDlg::kStop));
        Stop(first);
        QVERIFY(IsIdle(first)); // at once, though its scan waits at its first read
        QVERIFY(!IsShown(first, COlveskFilePreviewDlg::kCount));
        QTest::mouseClick(first->Control<QAbstractButton>(1010), Qt::LeftButton);
        QVERIFY(m_recMode->isVisible());
        m_desktop->QueueAnswer(zr::IDNO);
        m_recMode->OnClose(); // asks, as nothing the user can see is running
        QCOMPARE(m_desktop->Texts().last(), QStringLiteral("Do you want to close the application?"));

        QPointer<COlveskFilePreviewDlg> second = Open(next, 2);
        QVERIFY(first && first->isHidden());
        QCOMPARE(Running(), 1);
        QTest::mouseClick(second->Control<QAbstractButton>(1010), Qt::LeftButton);
        second->OnClose();
        QCOMPARE(m_desktop->Texts().mid(2), QStringList(2, kBusy));
        QVERIFY(second->isVisible());

        firstGate->Open();
        QTRY_VERIFY_WITH_TIMEOUT(!first, kWaitMs); // its worker has ended
        QCOMPARE(Running(), 1);
        QVERIFY(IsShown(second, COlveskFilePreviewDlg::kStop));
        QCOMPARE(Rows(second), 0);

        secondGate->Open();
        QTRY_VERIFY_WITH_TIMEOUT(IsIdle(second) && IsShown(second, COlveskFilePreviewDlg::kCount), kWaitMs);
        QCOMPARE(Rows(second), 5);
        QCOMPARE(m_desktop->Texts().size(), 4);
    }

    // Stop, then Close: the program ends at once. Close tells the scans to end and waits a short while: a scan
    // still held up by a slow read after that is left behind with the pages it holds; a Standard scan whose read
    // returns within the while ends, and nothing is left.
    void closeAfterStopEndsAtOnce_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("readReturnsAfterMs"); // -1: only after the program's end
        QTest::addColumn<bool>("leftBehind");
        QTest::newRow("advanced scan held up") << 2 << -1 << true;
        QTest::newRow("standard scan whose read returns") << 1 << 50 << false;
    }

    void closeAfterStopEndsAtOnce() {
        QFETCH(int, mode);
        QFETCH(int, readReturnsAfterMs);
        QFETCH(bool, leftBehind);
        const auto gate = std::make_shared<zr::test::Gate>();
        const QString slow = Archive(zr::test::ManyEntries(50));
        GateArchives({{slow, gate}});
        COlveskFilePreviewDlg* page = Open(slow, mode);
        Stop(page);
        m_desktop->QueueAnswer(zr::IDYES);
        page->OnClose();
        QVERIFY(page->IsQuitPosted());
        QCOMPARE(m_desktop->Texts().last(), QStringLiteral("Do you want to close the application?"));
        std::thread opener([gate, readReturnsAfterMs] {
            if (readReturnsAfterMs < 0)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(readReturnsAfterMs));
            gate->Open();
        });
        QElapsedTimer ending;
        ending.start();
        const bool left = zr::WizardPage::EndWorkers(*m_recMode);
        const qint64 elapsed = ending.elapsed();
        opener.join();
        gate->Open(); // the test, unlike the program, waits for the worker before deleting the pages
        QCOMPARE(left, leftBehind);
        QVERIFY(elapsed < 1000);
        QCOMPARE(zr::WizardPage::WorkersLeft(), leftBehind);
    }

    void entriesShowSizesInDecimal_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << QStringLiteral("0");
        QTest::newRow("zip64") << qint64(5000000000) << QStringLiteral("5000000000");
        QTest::newRow("no separators") << qint64(1234567) << QStringLiteral("1234567");
    }

    void entriesShowSizesInDecimal() {
        QFETCH(qint64, size);
        QFETCH(QString, text);
        theApp.m_nRecoveryMode = zr::ScanMode::None; // no worker: the handlers alone
        auto page = std::make_unique<COlveskFilePreviewDlg>(nullptr);
        zr::ScanEntryInfo info;
        info.strFileName = u"x.bin";
        info.nCompressedSize = size;
        info.nUncompressedSize = size + 1;
        page->OnScanEntry(info);
        QCOMPARE(Cell(page.get(), 0, 1), text);
        QCOMPARE(Cell(page.get(), 0, 2), QString::number(size + 1));
    }

    void progressIgnoresValuesOfZeroOrLess() {
        theApp.m_nRecoveryMode = zr::ScanMode::None;
        auto page = std::make_unique<COlveskFilePreviewDlg>(nullptr);
        auto* bar = page->Control<QProgressBar>(COlveskFilePreviewDlg::kProgress);
        bar->setRange(0, 1000);
        page->OnScanProgress(500);
        QCOMPARE(bar->value(), 500);
        page->OnScanProgress(0);
        QCOMPARE(bar->value(), 500);
        page->OnScanProgress(-1);
        QCOMPARE(bar->value(), 500);
    }

    // Standard Mode follows the newest row; Advanced Mode leaves the view where it is.
    void onlyStandardModeFollowsNewRows() {
        COlveskFilePreviewDlg* standard = Open(Archive(zr::test::ManyEntries(400)), 1);
        QTRY_VERIFY_WITH_TIMEOUT(IsIdle(standard) && IsShown(standard, COlveskFilePreviewDlg::kCount), kWaitMs);
        QScrollBar* bar = standard->Control<QTableView>(COlveskFilePreviewDlg::kList)->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0 && bar->value() == bar->maximum());

        COlveskFilePreviewDlg* advanced = Open(Archive(zr::test::ManyEntries(400)), 2);
        QTRY_VERIFY_WITH_TIMEOUT(IsIdle(advanced) && IsShown(advanced, COlveskFilePreviewDlg::kCount), kWaitMs);
        bar = advanced->Control<QTableView>(COlveskFilePreviewDlg::kList)->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), 0);
    }

private:
    QTemporaryDir m_dir;
    int m_nArchives = 0;
    int m_rowsAtStop = -1;
    std::unique_ptr<zr::ScriptedDesktop> m_desktop;
    std::unique_ptr<COlveskRecModeDlg> m_recMode;
};

QTEST_MAIN(PreviewPageTest)
#include "PreviewPageTest.moc"
