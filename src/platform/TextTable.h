// The program's texts, kept as JSON tables in the resources: one file per table, looked up by key.
#pragma once

#include <QString>

namespace zr {

class TextTable {
public:
    // The text "key" of the table ":/texts/<table>.json". A missing text comes back as "table/key", so that a
    // wrong key shows on screen instead of an empty label.
    static QString Get(const QString& table, const QString& key);
};

} // namespace zr
