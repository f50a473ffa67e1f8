// Archives made of bare local file headers, as a damaged archive without its central directory looks.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace zr::test {

struct FixtureEntry {
    QByteArray name;
    QByteArray data;
    // The sizes the header claims; by default the length of data (stored, no compression).
    std::optional<std::uint32_t> compressedSize;
    std::optional<std::uint32_t> uncompressedSize;
};

// One local file header (method 0, date 2022-10-12 14:30:08) followed by the entry's name and data.
QByteArray LocalEntry(const FixtureEntry& entry);
// count entries named file<i>.txt, each holding a few bytes.
QByteArray ManyEntries(int count);
// Writes bytes to path; false when that fails.
bool WriteFile(const QString& path, const QByteArray& bytes);

} // namespace zr::test
