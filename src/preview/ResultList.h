// The result list control: a report-style table over a ResultListModel, with grid lines, whole-row and
// multiple selection, no sorting and no editing.
#pragma once

#include "preview/ResultListModel.h"

#include <QObject>

class QTableView;

namespace zr {

class ResultList : public QObject {
public:
    static constexpr int kColumnWidth = 150;

    // Sets view up as the result list and gives it the model; view must outlive this object.
    explicit ResultList(QTableView& view);

    ResultListModel& Model() { return m_model; }
    const ResultListModel& Model() const { return m_model; }

    // Adds a column, heading left-aligned; returns its index. The first column (the names) takes the width the
    // others leave; each other column is 150 pixels wide, or as wide as widest (its longest text) needs.
    int InsertColumn(const QString& heading, const QString& widest = {});
    // Scrolls so that the row is entirely visible, once the view has been told about it.
    void EnsureVisible(int row);

private:
    void ShowPendingRow();

    QTableView& m_view;
    ResultListModel m_model;
    int m_pendingVisibleRow = -1;
};

} // namespace zr
