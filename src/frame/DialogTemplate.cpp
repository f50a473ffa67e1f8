// A dialog template read from the resources: the dialog's size and, per control, number, kind, text, position.
#include "frame/DialogTemplate.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zr {

namespace {

// A missing file is warned about and gives an empty object; so does a file that is not a JSON
// object, but silently, because the parse result's object() is then empty.
QJsonObject ReadJson(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("Missing template %s", qPrintable(path));
        return {};
    }
    return QJsonDocument::fromJson(file.readAll()).object();
}

const QJsonObject& FrameRoles() {
    // The frame file is read once, on the first call, through the function-local static.
    static const QJsonObject roles = ReadJson(QStringLiteral(":/dialogs/frame.json")).value(u"roles").toObject();
    return roles;
}

QHash<QString, QString> ReadTexts(const QJsonObject& object) {
    QHash<QString, QString> texts;
    for (auto it = object.begin(); it != object.end(); ++it) {
        // A value that is not a string becomes an empty text.
        texts.insert(it.key(), it.value().toString());
    }
    return texts;
}

QList<int> ReadImages(const QJsonValue& value) {
    QList<int> images;
    for (const QJsonValue& image : value.toArray()) {
        // An entry that is not a number reads as 0.
        images << image.toInt();
    }
    return images;
}

ControlTemplate ReadControl(const QJsonObject& object) {
    ControlTemplate control;
    // A control without an id gets -1, so ControlFactory gives its widget no object name.
    control.id = object.value(u"id").toInt(-1);
    control.kind = object.value(u"kind").toString();
    control.text = object.value(u"text").toString();
    const QJsonArray rect = object.value(u"rect").toArray();
    // Missing rect entries read as 0, so a control without a rect is an empty rectangle at the
    // origin.
    control.rect = QRect(rect.at(0).toInt(), rect.at(1).toInt(), rect.at(2).toInt(), rect.at(3).toInt());
    control.role = object.value(u"role").toString();
    // An empty or unknown role gives empty defaults.
    const QJsonObject defaults = FrameRoles().value(control.role).toObject();
    // A control's own images key, even an empty array, replaces the role's images.
    control.images = ReadImages(object.contains(u"images") ? object.value(u"images") : defaults.value(u"images"));
    // The role's tooltip is used when the control has no tooltip string of its own.
    control.tooltip = object.value(u"tooltip").toString(defaults.value(u"tooltip").toString());
    control.name = object.value(u"name").toString();
    return control;
}

} // namespace

DialogTemplate DialogTemplate::Load(int id) {
    const QJsonObject json = ReadJson(QStringLiteral(":/dialogs/%1.json").arg(id));
    DialogTemplate dialog;
    // Returning here leaves id at 0, which marks the template as empty to callers.
    if (json.isEmpty()) {
        return dialog;
    }
    dialog.id = id;
    const QJsonArray size = json.value(u"size").toArray();
    dialog.size = QSize(size.at(0).toInt(), size.at(1).toInt());
    dialog.caption = json.value(u"caption").toBool();
    for (const QJsonValue& control : json.value(u"controls").toArray()) {
        dialog.controls << ReadControl(control.toObject());
    }
    dialog.texts = ReadTexts(json.value(u"texts").toObject());
    dialog.busy = ReadTexts(json.value(u"busy").toObject());
    return dialog;
}

} // namespace zr
