// The result list control: a report-style table over a ResultListModel.
#include "ResultList.h"

#include <QHeaderView>

namespace zr {

ResultList::ResultList(QWidget* parent) : QTableView(parent), m_model(this) {
    setModel(&m_model);
    setShowGrid(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSortingEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    // Every row has the same height; a fixed mode spares the header per-row measuring.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setIconSize({16, 16});
    connect(&m_model, &QAbstractItemModel::rowsInserted, this, &ResultList::ShowPendingRow);
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] { m_pendingVisibleRow = -1; });
}

int ResultList::InsertColumn(const QString& heading) {
    const int column = m_model.InsertColumn(heading);
    if (column >= 0)
        setColumnWidth(column, kColumnWidth);
    return column;
}

void ResultList::EnsureVisible(int row) {
    m_pendingVisibleRow = row;
    if (row < m_model.rowCount())
        ShowPendingRow();
}

void ResultList::ShowPendingRow() {
    if (m_pendingVisibleRow < 0 || m_pendingVisibleRow >= m_model.rowCount())
        return;
    scrollTo(m_model.index(m_pendingVisibleRow, 0), QAbstractItemView::EnsureVisible);
    m_pendingVisibleRow = -1;
}

} // namespace zr
