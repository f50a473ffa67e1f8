// The program's texts, kept as JSON tables in the resources: one file per table, looked up by key.
#include "platform/TextTable.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>

namespace zr {

namespace {

QJsonObject Load(const QString& table) {
    QFile file(QStringLiteral(":/texts/%1.json").arg(table));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("No text table %s", qPrintable(table));
        return {};
    }
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

QString TextTable::Get(const QString& table, const QString& key) {
    static QMutex mutex; // workers read texts for their messages too
    static QHash<QString, QJsonObject> tables;
    QMutexLocker lock(&mutex);
    auto it = tables.find(table);
    if (it == tables.end()) {
        it = tables.insert(table, Load(table));
    }
    const QJsonValue value = it->value(key);
    return value.isString() ? value.toString() : table + u'/' + key;
}

} // namespace zr
