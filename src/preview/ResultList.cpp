// The result list control: a report-style table over a ResultListModel.
#include "preview/ResultList.h"

#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace zr {

// The model is a member built before this body runs, so the view gets a model that lives exactly
// as long as this object.
ResultList::ResultList(QTableView& view) : m_view(view) {
    m_view.setModel(&m_model);
    m_view.setShowGrid(true);
    m_view.setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view.setSortingEnabled(false);
    m_view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view.setWordWrap(false);
    m_view.setCornerButtonEnabled(false);
    m_view.setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_view.setIconSize({16, 16});
    QHeaderView* headings = m_view.horizontalHeader();
    headings->setSectionsClickable(false);
    headings->setSectionsMovable(false);
    headings->setHighlightSections(false);
    headings->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Every row has the same height; a fixed mode spares the header per-row measuring.
    QHeaderView* rows = m_view.verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // The height is the font's line height, at least 16 so the 16-pixel icons fit, plus 4: a
    // 13-pixel font gives 16 + 4 = 20.
    rows->setDefaultSectionSize(std::max(m_view.fontMetrics().height(), 16) + 4);
    // Rows published in a later slice may bring a pending row into range; a reset drops it, since
    // its index no longer names the same entry.
    connect(&m_model, &QAbstractItemModel::rowsInserted, this, &ResultList::ShowPendingRow);
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] { m_pendingVisibleRow = -1; });
}

int ResultList::InsertColumn(const QString& heading, const QString& widest) {
    const int column = m_model.InsertColumn(heading);
    // The first column stretches over what the fixed columns leave, and the last section must not
    // stretch as well; -1, a full list, passes both branches and is returned as it is.
    if (column == 0) {
        m_view.horizontalHeader()->setStretchLastSection(false);
        m_view.horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    } else if (column > 0) {
        constexpr int kPadding = 12; // the cell's margins and a little air
        const int needed = m_view.fontMetrics().horizontalAdvance(widest) + kPadding;
        // A widest text 170 pixels wide needs 182, more than 150, so the column gets 182; an empty
        // widest gives 150.
        m_view.setColumnWidth(column, std::max(kColumnWidth, needed));
    }
    return column;
}

void ResultList::EnsureVisible(int row) {
    // A later call replaces a row still pending.
    m_pendingVisibleRow = row;
    ShowPendingRow();
}

void ResultList::ShowPendingRow() {
    // A row not yet published stays pending until rowsInserted brings it in; -1 means none.
    if (m_pendingVisibleRow < 0 || m_pendingVisibleRow >= m_model.rowCount())
        return;
    m_view.doItemsLayout(); // the scroll range must already count the rows just published
    m_view.scrollTo(m_model.index(m_pendingVisibleRow, 0), QAbstractItemView::EnsureVisible);
    m_pendingVisibleRow = -1;
}

} // namespace zr
