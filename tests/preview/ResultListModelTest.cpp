// The result list's model tells its views about a long listing a slice at a time, and only then says it is done.
#include "preview/ResultListModel.h"
#include "preview/ResultRows.h"

#include <QTest>

#include <algorithm>

namespace {

// As many rows as asked for, each named by its number.
class NumberedRows : public zr::ResultRows {
public:
    explicit NumberedRows(std::size_t count) : m_count(count) {}
    std::size_t Count() const override { return m_count; }
    QString Text(std::size_t row, int) const override { return QString::number(row); }
    std::int64_t HeaderOffset(std::size_t row) const override { return static_cast<std::int64_t>(row); }

private:
    std::size_t m_count;
};

constexpr int kSlice = zr::ResultListModel::kPublishSlice;

} // namespace

class ResultListModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // However far the listing has run ahead, no single insertion tells the views more than a slice, and the
    // callback runs once, when they know every row.
    void longListingReachesTheViewsInSlices() {
        const int total = 2 * kSlice + 7;
        NumberedRows entries(static_cast<std::size_t>(total));
        zr::ResultListModel model;
        model.InsertColumn(QStringLiteral("name"));
        model.SetRows(&entries);
        int largestInsertion = 0;
        connect(&model, &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex&, int first, int last) {
            largestInsertion = std::max(largestInsertion, last - first + 1);
        });
        int rowsWhenDone = -1;
        int calls = 0;
        QCOMPARE(model.ListRows(static_cast<std::size_t>(total)), total);
        model.WhenPublished([&] {
            rowsWhenDone = model.rowCount();
            ++calls;
        });
        QCOMPARE(model.rowCount(), kSlice); // the first slice at once, the rest later
        QCOMPARE(calls, 0);
        QTRY_COMPARE(calls, 1);
        QCOMPARE(rowsWhenDone, total);
        QCOMPARE(largestInsertion, kSlice);
        QCOMPARE(model.ItemText(total - 1, 0), QString::number(total - 1));
    }

    // Rows deleted before the views caught up take the pending callback with them.
    void deletingTheRowsDropsThePendingCallback() {
        NumberedRows entries(static_cast<std::size_t>(2 * kSlice));
        zr::ResultListModel model;
        model.InsertColumn(QStringLiteral("name"));
        model.SetRows(&entries);
        model.ListRows(entries.Count());
        bool called = false;
        model.WhenPublished([&] { called = true; });
        model.DeleteAllItems();
        QTest::qWait(100);
        QVERIFY(!called);
        QCOMPARE(model.rowCount(), 0);
    }
};

QTEST_MAIN(ResultListModelTest)
#include "ResultListModelTest.moc"
