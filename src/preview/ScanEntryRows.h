// The Standard scan's entries as the preview page keeps them: the sizes and offset in a few bytes, the names
// one after another.
#pragma once

#include "preview/ResultRows.h"

#include <deque>

namespace zr {

struct ScanEntryInfo;

class ScanEntryRows : public ResultRows {
public:
    void Append(const ScanEntryInfo& entry);
    void Clear();

    std::size_t Count() const override { return m_rows.size(); }
    QString Text(std::size_t row, int column) const override;
    std::int64_t HeaderOffset(std::size_t row) const override { return m_rows[row].headerOffset; }

private:
    struct Row {
        std::int64_t compressedSize;
        std::int64_t uncompressedSize;
        std::int64_t headerOffset;
        std::uint64_t nameAt; // in m_names
        std::uint32_t nameLength;
    };

    std::deque<Row> m_rows; // both grow without copying what they hold: no pause at a reallocation
    std::deque<char16_t> m_names;
};

} // namespace zr
