// The result list control: a report-style table over a ResultListModel, with grid lines, whole-row and
// multiple selection, no sorting and no editing.
#pragma once

#include "ResultListModel.h"

#include <QTableView>

namespace zr {

class ResultList : public QTableView {
public:
    static constexpr int kColumnWidth = 150;

    explicit ResultList(QWidget* parent = nullptr);

    ResultListModel& Model() { return m_model; }
    const ResultListModel& Model() const { return m_model; }

    // Adds a column 150 pixels wide, heading left-aligned; returns its index.
    int InsertColumn(const QString& heading);
    // Scrolls so that the row is entirely visible, once the views have been told about it.
    void EnsureVisible(int row);

private:
    void ShowPendingRow();

    ResultListModel m_model;
    int m_pendingVisibleRow = -1;
};

} // namespace zr
