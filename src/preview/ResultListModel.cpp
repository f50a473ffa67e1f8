// The rows of the result list: append-only storage, told to views in batches.
#include "preview/ResultListModel.h"

#include "preview/SmallImageList.h"

namespace zr {

namespace {
// Often enough to look live, rarely enough that the views' per-insertion work stays negligible.
constexpr int kPublishIntervalMs = 40;
} // namespace

ResultListModel::ResultListModel(QObject* parent) : QAbstractTableModel(parent) {
    m_publishTimer.setSingleShot(true);
    m_publishTimer.setInterval(kPublishIntervalMs);
    connect(&m_publishTimer, &QTimer::timeout, this, &ResultListModel::Publish);
}

int ResultListModel::InsertColumn(const QString& heading) {
    if (m_headings.size() >= kMaxColumns)
        return -1;
    const int column = static_cast<int>(m_headings.size());
    beginInsertColumns({}, column, column);
    m_headings.append(heading);
    endInsertColumns();
    return column;
}

int ResultListModel::AppendItem(const QString& text, int image) {
    Row row;
    row.texts[0] = text;
    row.image = image;
    m_rows.push_back(std::move(row));
    if (!m_publishTimer.isActive())
        m_publishTimer.start();
    return GetItemCount() - 1;
}

void ResultListModel::SetItemText(int row, int column, const QString& text) {
    if (row < 0 || row >= GetItemCount() || column < 0 || column >= kMaxColumns)
        return;
    m_rows[row].texts[column] = text;
    if (row < m_published && column < columnCount())
        Q_EMIT dataChanged(index(row, column), index(row, column));
}

QString ResultListModel::ItemText(int row, int column) const {
    if (row < 0 || row >= GetItemCount() || column < 0 || column >= kMaxColumns)
        return {};
    return m_rows[row].texts[column];
}

int ResultListModel::ItemImage(int row) const {
    return row >= 0 && row < GetItemCount() ? m_rows[row].image : 0;
}

void ResultListModel::SetItemData(int row, std::int64_t data) {
    if (row >= 0 && row < GetItemCount())
        m_rows[row].data = data;
}

std::int64_t ResultListModel::GetItemData(int row) const {
    return row >= 0 && row < GetItemCount() ? m_rows[row].data : 0;
}

void ResultListModel::DeleteAllItems() {
    m_publishTimer.stop();
    beginResetModel();
    m_rows.clear();
    m_published = 0;
    endResetModel();
}

void ResultListModel::Publish() {
    m_publishTimer.stop();
    if (m_published == GetItemCount())
        return;
    beginInsertRows({}, m_published, GetItemCount() - 1);
    m_published = GetItemCount();
    endInsertRows();
}

int ResultListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_published;
}

int ResultListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_headings.size());
}

QVariant ResultListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_published || index.column() >= columnCount())
        return {};
    const Row& row = m_rows[index.row()];
    switch (role) {
    case Qt::ToolTipRole: // the info tip: the whole text when the column is too narrow
        if (index.column() == 0 && m_firstColumnTip)
            return m_firstColumnTip(index.row(), row.texts[0]);
        return row.texts[index.column()];
    case Qt::DisplayRole:
        return row.texts[index.column()];
    case Qt::DecorationRole:
        if (index.column() == 0 && m_images)
            return m_images->Icon(row.image);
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
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace zr
