// The rows of the result list: append-only storage, told to views in batches so that hundreds of
// thousands of rows stay fast.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <cstdint>
#include <deque>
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

    // Every row added so far, including those not yet shown by the views.
    int GetItemCount() const { return static_cast<int>(m_rows.size()); }
    // Appends a row with its first column's text and image; returns its index.
    int AppendItem(const QString& text, int image);
    void SetItemText(int row, int column, const QString& text);
    QString ItemText(int row, int column) const;
    int ItemImage(int row) const;
    // A number kept with the row and never shown: the offset of the entry's local header.
    void SetItemData(int row, std::int64_t data);
    std::int64_t GetItemData(int row) const;
    void DeleteAllItems();
    // The first column's tooltip, made from a row's number and text when asked for; none set: the text itself.
    void SetFirstColumnTip(std::function<QString(int row, const QString& text)> tip) {
        m_firstColumnTip = std::move(tip);
    }

    // Tells the views about the rows added since the last call. Runs by itself shortly after an append.
    void Publish();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Row {
        std::array<QString, kMaxColumns> texts;
        int image = 0;
        std::int64_t data = 0;
    };

    QStringList m_headings;
    std::deque<Row> m_rows; // grows without moving what it holds: no pause at a reallocation
    int m_published = 0;    // rows the views know about: m_rows[0, m_published)
    QTimer m_publishTimer;
    const SmallImageList* m_images = nullptr;
    std::function<QString(int, const QString&)> m_firstColumnTip;
};

} // namespace zr
