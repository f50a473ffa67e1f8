// The Standard scan's entries as the preview page keeps them.
#include "preview/ScanEntryRows.h"

#include "scan/ScanEntryInfo.h"

#include <algorithm>

namespace zr {

void ScanEntryRows::Append(const ScanEntryInfo& entry) {
    const std::u16string& name = entry.strFileName;
    // nameAt is where the name starts in m_names, taken before its units are appended: after names
    // of 5 and 3 units a third starts at 8. The length is narrowed to 32 bits.
    m_rows.push_back({entry.nCompressedSize, entry.nUncompressedSize, entry.nHeaderOffset, m_names.size(),
                      static_cast<std::uint32_t>(name.size())});
    m_names.insert(m_names.end(), name.begin(), name.end());
}

void ScanEntryRows::Clear() {
    m_rows.clear();
    m_names.clear();
    m_names.shrink_to_fit();
}

QString ScanEntryRows::Text(std::size_t row, int column) const {
    const Row& r = m_rows[row];
    switch (column) {
    case 0: {
        // The name's UTF-16 units are copied straight into a string of its length, made
        // uninitialized since every unit is overwritten.
        QString name(static_cast<qsizetype>(r.nameLength), Qt::Uninitialized);
        const auto first = m_names.begin() + static_cast<std::ptrdiff_t>(r.nameAt);
        std::copy(first, first + r.nameLength, reinterpret_cast<char16_t*>(name.data()));
        return name;
    }
    case 1:
        return QString::number(r.compressedSize);
    case 2:
        return QString::number(r.uncompressedSize);
    // Column 3, the date and time, is not kept for this scan and shows empty.
    default:
        return {};
    }
}

} // namespace zr
