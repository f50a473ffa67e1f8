// The rows of the result list: a view of entries kept elsewhere, listed in order and told to views in batches,
// so that millions of rows stay fast and small.
#pragma once

#include "preview/ResultRows.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace zr {

class SmallImageList;

class ResultListModel : public QAbstractTableModel {
public:
    static constexpr int kMaxColumns = 4;

    explicit ResultListModel(QObject* parent = nullptr);

    // The icons the rows' image indexes refer to; shared, never owned.
    void SetImageList(const SmallImageList* images) { m_images = images; }
    // Adds a column at the right end; returns its index, or -1 when the list already has kMaxColumns.
    int InsertColumn(const QString& heading);

    // The entries the rows show, none of them listed yet; rows must outlive the model or the next call.
    void SetRows(const ResultRows* rows);
    // Lists up to count more of the entries, in order; returns the row count.
    int ListRows(std::size_t count);

    // Every row listed so far, including those not yet shown by the views.
    int GetItemCount() const { return m_listed; }
    QString ItemText(int row, int column) const;
    // The row's image: the icon of its name's file type.
    int ItemImage(int row) const;
    // A number kept with the row and never shown: the offset of the entry's local header.
    std::int64_t GetItemData(int row) const;
    void DeleteAllItems();
    // The first column's tooltip, made from a row's number and text when asked for; none set: the text itself.
    void SetFirstColumnTip(std::function<QString(int row, const QString& text)> tip) {
        m_firstColumnTip = std::move(tip);
    }

    // Tells the views about the rows added since the last call, at most kPublishSlice of them: the rest follow at
    // once in events of their own, so that no single event grows the views by millions of rows. Runs by itself
    // shortly after an append.
    void Publish();
    // Runs then once the views know every row listed so far: at once, or after the last slice. A later call, or
    // DeleteAllItems, drops a pending one.
    void WhenPublished(std::function<void()> then);

    // The most rows one event tells the views about: growing a view by a row costs a few tens of nanoseconds.
    static constexpr int kPublishSlice = 50000;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    bool IsListed(int row) const;

    QStringList m_headings;
    const ResultRows* m_rows = nullptr;
    int m_listed = 0;    // rows listed: the first m_listed entries of m_rows
    int m_published = 0; // rows the views know about: the first m_published of those listed
    QTimer m_publishTimer;
    const SmallImageList* m_images = nullptr;
    std::function<QString(int, const QString&)> m_firstColumnTip;
    std::function<void()> m_whenPublished;
};

} // namespace zr
