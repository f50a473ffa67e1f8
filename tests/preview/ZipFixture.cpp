// Archives made of bare local file headers, as a damaged archive without its central directory looks.
#include "ZipFixture.h"

#include <QFile>

namespace zr::test {

namespace {

void Put16(QByteArray& out, std::uint32_t value) {
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>((value >> 8) & 0xFF));
}

void Put32(QByteArray& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

} // namespace

QByteArray LocalEntry(const FixtureEntry& entry) {
    const auto length = static_cast<std::uint32_t>(entry.data.size());
    QByteArray out;
    Put32(out, 0x04034B50);
    Put16(out, 10);     // version needed
    Put16(out, 0);      // flags
    Put16(out, 0);      // method: stored
    Put16(out, 0x73C4); // 14:30:08
    Put16(out, 0x554C); // 2022-10-12
    Put32(out, 0);      // CRC-32, never checked by the scanners
    Put32(out, entry.compressedSize.value_or(length));
    Put32(out, entry.uncompressedSize.value_or(length));
    Put16(out, static_cast<std::uint32_t>(entry.name.size()));
    Put16(out, 0); // extra length
    out.append(entry.name);
    out.append(entry.data);
    return out;
}

QByteArray ManyEntries(int count) {
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out.append(LocalEntry({"file" + QByteArray::number(i) + ".txt", "data " + QByteArray::number(i), {}, {}}));
    return out;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace zr::test
