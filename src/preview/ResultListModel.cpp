// The rows of the result list: a view of entries kept elsewhere, told to views in batches.
#include "preview/ResultListModel.h"

#include "preview/CUseShGetFileInfo.h"
#include "preview/SmallImageList.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace zr {

namespace {
// Often enough to look live, rarely enough that the views' per-insertion work stays negligible.
constexpr int kPublishIntervalMs = 40;
} // namespace

ResultListModel::ResultListModel(QObject* parent) : QAbstractTableModel(parent) {
    // Single-shot: ListRows starts it only when it is idle, so any number of appends within 40 ms
    // lead to one Publish.
    m_publishTimer.setSingleShot(true);
    connect(&m_publishTimer, &QTimer::timeout, this, &ResultListModel::Publish);
}

int ResultListModel::InsertColumn(const QString& heading) {
    // A full list adds nothing and tells the views nothing.
    if (m_headings.size() >= kMaxColumns)
        return -1;
    const int column = static_cast<int>(m_headings.size());
    beginInsertColumns({}, column, column);
    m_headings.append(heading);
    endInsertColumns();
    return column;
}

void ResultListModel::SetRows(const ResultRows* rows) {
    // The reset comes first, so no view keeps rows of the old entries; the new entries start with
    // none listed.
    DeleteAllItems();
    m_rows = rows;
}

int ResultListModel::ListRows(std::size_t count) {
    const std::size_t total = m_rows ? m_rows->Count() : 0;
    const std::size_t available =
        total > static_cast<std::size_t>(m_listed) ? total - static_cast<std::size_t>(m_listed) : 0;
    const std::size_t spaceLeft = static_cast<std::size_t>(INT_MAX - m_listed);
    // The smallest of the request, the entries not yet listed and the room left below INT_MAX:
    // with 10000 entries, 8000 listed and count 4000, available is 2000, so 2000 are added and
    // 10000 is returned.
    const int added = static_cast<int>(std::min({count, available, spaceLeft}));
    if (added > 0) {
        m_listed += added;
        if (!m_publishTimer.isActive())
            m_publishTimer.start(kPublishIntervalMs);
    }
    return m_listed;
}

// A list whose entries were replaced under it (a later scan's) shows nothing past their end.
bool ResultListModel::IsListed(int row) const {
    // Count is checked on each call because the entries may shrink after rows were listed.
    return row >= 0 && row < m_listed && m_rows && static_cast<std::size_t>(row) < m_rows->Count();
}

QString ResultListModel::ItemText(int row, int column) const {
    if (!IsListed(row) || column < 0 || column >= kMaxColumns)
        return {};
    return m_rows->Text(static_cast<std::size_t>(row), column);
}

int ResultListModel::ItemImage(int row) const {
    // Unlisted rows give index 0; a listed row's icon index comes from its name text.
    return IsListed(row) ? CUseShGetFileInfo().GetIconIndex(ItemText(row, 0)) : 0;
}

std::int64_t ResultListModel::GetItemData(int row) const {
    return IsListed(row) ? m_rows->HeaderOffset(static_cast<std::size_t>(row)) : 0;
}

void ResultListModel::DeleteAllItems() {
    // Stopping the timer and dropping the pending callback keeps anything from the old rows from
    // running after the reset; m_rows is kept.
    m_publishTimer.stop();
    m_whenPublished = nullptr;
    beginResetModel();
    m_listed = 0;
    m_published = 0;
    endResetModel();
}

void ResultListModel::Publish() {
    // Publish may run directly from WhenPublished while the timer waits, so the timer is stopped
    // first. With 0 published and 120000 listed, three calls tell the views rows 0 to 49999, 50000
    // to 99999 and 100000 to 119999.
    m_publishTimer.stop();
    if (m_published < m_listed) {
        const int last = m_published + std::min(m_listed - m_published, kPublishSlice) - 1;
        beginInsertRows({}, m_published, last);
        m_published = last + 1;
        endInsertRows();
    }
    if (m_published < m_listed)
        m_publishTimer.start(0); // the next slice, after the events already waiting
    else if (m_whenPublished)
        std::exchange(m_whenPublished, nullptr)();
}

void ResultListModel::WhenPublished(std::function<void()> then) {
    m_whenPublished = std::move(then);
    // With nothing waiting, then runs before this returns.
    Publish();
}

int ResultListModel::rowCount(const QModelIndex& parent) const {
    // Views see only published rows, never all those listed.
    return parent.isValid() ? 0 : m_published;
}

int ResultListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_headings.size());
}

QVariant ResultListModel::data(const QModelIndex& index, int role) const {
    // Rows past m_published are unknown to the views, so a stale index gives nothing.
    if (!index.isValid() || index.row() >= m_published || index.column() >= columnCount())
        return {};
    switch (role) {
    case Qt::ToolTipRole: // the info tip: the whole text when the column is too narrow
        // A set tip gets the row's number and its name text.
        if (index.column() == 0 && m_firstColumnTip)
            return m_firstColumnTip(index.row(), ItemText(index.row(), 0));
        return ItemText(index.row(), index.column());
    case Qt::DisplayRole:
        return ItemText(index.row(), index.column());
    case Qt::DecorationRole:
        if (index.column() == 0 && m_images)
            return m_images->Icon(ItemImage(index.row()));
        return {};
    default:
        return {};
    }
}

QVariant ResultListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return m_headings[section];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags ResultListModel::flags(const QModelIndex& index) const {
    // Items can be selected but never edited.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace zr
