// The Advanced scan's entries as the result list shows them.
#include "preview/RecoveredRows.h"

#include "scan/RecoveredEntries.h"

namespace zr {

// Count reads the record list through the held reference each time, so a list swapped or grown
// under this object changes the count at once; the model checks rows against it on every read.
std::size_t RecoveredRows::Count() const {
    return m_entries.Size();
}

// The columns follow ResultRows: name, compressed size, uncompressed size, date and time; any
// other column gives an empty string, and row is not checked here.
QString RecoveredRows::Text(std::size_t row, int column) const {
    switch (column) {
    case 0:
        return QString::fromStdU16String(m_entries.FileName(row));
    case 1:
        return QString::number(m_entries.CompressedSize(row));
    case 2:
        return QString::number(m_entries.UncompressedSize(row));
    case 3:
        return QString::fromStdU16String(m_entries.DateTime(row));
    default:
        return {};
    }
}

std::int64_t RecoveredRows::HeaderOffset(std::size_t row) const {
    return m_entries.HeaderOffset(row);
}

} // namespace zr
