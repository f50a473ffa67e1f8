// The Help button's drop-down (menu 161): its items carry their command numbers.
#include "frame/HelpMenu.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zr {

HelpMenu::HelpMenu(QWidget* parent) : QMenu(parent) {
    QFile file(QStringLiteral(":/menus/161.json"));
    file.open(QIODevice::ReadOnly);
    const QJsonObject menu = QJsonDocument::fromJson(file.readAll()).object();
    setTitle(menu.value(u"popup").toString());
    for (const QJsonValue& value : menu.value(u"items").toArray()) {
        const QJsonObject item = value.toObject();
        // Each action's data holds its command number for Run; an item without an id gets 0, which
        // reads the same as a dismissed menu.
        addAction(item.value(u"text").toString())->setData(item.value(u"id").toInt());
    }
}

int HelpMenu::Run(const QPoint& globalPos) {
    const QAction* chosen = exec(globalPos);
    // exec blocks until an item is chosen or the menu is dismissed, which returns null.
    return chosen != nullptr ? chosen->data().toInt() : 0;
}

} // namespace zr
