// The Advanced scan's entries as the result list shows them, read from the application's record list.
#pragma once

#include "preview/ResultRows.h"

namespace zr {

class RecoveredEntries;

class RecoveredRows : public ResultRows {
public:
    // entries must outlive this object; it is read on the UI thread only.
    explicit RecoveredRows(const RecoveredEntries& entries) : m_entries(entries) {}

    std::size_t Count() const override;
    QString Text(std::size_t row, int column) const override;
    std::int64_t HeaderOffset(std::size_t row) const override;

private:
    const RecoveredEntries& m_entries;
};

} // namespace zr
