// A dialog template read from the resources: the dialog's size and, per control, number, kind, text, position.
#pragma once

#include <QHash>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

namespace zr {

struct ControlTemplate {
    int id = -1;  // the control number; -1 for pictures and frames nobody addresses
    QString kind; // bitmap, groupbox, radio, checkbox, edit, button, iconbutton, static, progress, list, table, link
    QString text;
    QRect rect;        // left, top, width, height in dialog units
    QString role;      // a frame command: help, close, closeicon, minimize, next, back, home, stop
    QList<int> images; // image numbers: normal, then hot (under the mouse)
    QString tooltip;
    QString name; // what a screen reader calls a control whose caption does not say it (an edit, a "....")
};

// res/dialogs/<id>.json, one file per dialog. A control with a frame role takes its images and tooltip from
// res/dialogs/frame.json unless it names its own.
struct DialogTemplate {
    int id = 0;
    QSize size;           // dialog units
    bool caption = false; // a window with a caption bar; pages have none
    QList<ControlTemplate> controls;
    QHash<QString, QString> texts; // the dialog's messages, by name
    QHash<QString, QString> busy;  // busy-guard messages, by command (close, back, home, next...)

    // An empty template (id 0) when the resource is missing or unreadable.
    static DialogTemplate Load(int id);
};

} // namespace zr
