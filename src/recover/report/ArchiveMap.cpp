// Columns of the archive map.
#include "recover/report/ArchiveMap.h"

#include <algorithm>

namespace zr::recover {

ArchiveMap::ArchiveMap(std::int64_t archiveSize)
    : m_size(std::max<std::int64_t>(archiveSize, 0)), m_columns(kColumns) {}

// size * column / kColumns without overflow for any archive size.
std::int64_t ArchiveMap::ColumnStart(int column) const {
    // Splitting size into quotient and remainder keeps every product below the size. For example,
    // size 1601 at column 400 gives 2 * 400 + 1 * 400 / 800 = 800.
    return (m_size / kColumns) * column + (m_size % kColumns) * column / kColumns;
}

void ArchiveMap::Add(std::int64_t first, std::int64_t end, StretchKind kind) {
    first = std::max<std::int64_t>(first, 0);
    end = std::min(end, m_size);
    if (first >= end)
        return;
    const auto index = static_cast<std::size_t>(kind);
    m_totals[index] += end - first;
    // The column that holds first: the last one starting at or before it.
    int column =
        static_cast<int>(std::min<std::int64_t>(kColumns - 1, first / std::max<std::int64_t>(1, m_size / kColumns)));
    while (column > 0 && ColumnStart(column) > first)
        --column;
    while (column + 1 < kColumns && ColumnStart(column + 1) <= first)
        ++column;
    // Each column the stretch touches gets its overlap. In an archive under 800 bytes, some
    // columns have zero width and get nothing.
    for (; column < kColumns && ColumnStart(column) < end; ++column) {
        const std::int64_t columnEnd = column + 1 < kColumns ? ColumnStart(column + 1) : m_size;
        const std::int64_t overlap = std::min(end, columnEnd) - std::max(first, ColumnStart(column));
        if (overlap > 0)
            m_columns[static_cast<std::size_t>(column)][index] += overlap;
    }
}

std::optional<StretchKind> ArchiveMap::Column(int column) const {
    if (column < 0 || column >= kColumns)
        return std::nullopt;
    const Counts& counts = m_columns[static_cast<std::size_t>(column)];
    // The first kind with any bytes wins, so the enum order decides which kind a mixed column
    // shows.
    for (std::size_t kind = 0; kind < kStretchKinds; ++kind)
        if (counts[kind] > 0)
            return static_cast<StretchKind>(kind);
    return std::nullopt;
}

} // namespace zr::recover
