// Paths between the page's text and the file system's bytes, which the recovery engine takes and gives.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <string>

namespace zr {

inline std::string ToLocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

inline QString FromLocalPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

} // namespace zr
