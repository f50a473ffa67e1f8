// A top-level dialog whose controls are placed from a dialog template kept in the resources.
#pragma once

#include "frame/DialogTemplate.h"

#include <QAbstractButton>
#include <QDialog>
#include <QHash>

namespace zr {

// What every page and the About box share: the controls of its template, each findable by its number (also as
// the widget's object name, "1008"); Enter and Escape neutralised, so that Enter never presses a button and
// Escape never closes the dialog; and dragging by the dialog's body, outside its buttons, edits and lists.
class TemplateDialog : public QDialog {
    Q_OBJECT

public:
    // flags: Qt::Window | Qt::FramelessWindowHint for a page, Qt::Dialog for a box with a caption.
    TemplateDialog(int templateId, QWidget* parent, Qt::WindowFlags flags);

    const DialogTemplate& Template() const { return m_template; }
    // The control with that number, or null.
    QWidget* Control(int id) const { return m_controls.value(id); }
    template <typename Widget> Widget* Control(int id) const { return qobject_cast<Widget*>(Control(id)); }
    // A message of this dialog's template, by name.
    QString Text(const QString& name) const { return m_template.texts.value(name); }

    // The title of every page and message box.
    static QString AppTitle();

protected:
    // Runs handler when the button with that number is clicked; nothing if the template has no such button.
    template <typename Page> void OnCommand(int id, Page* page, void (Page::*handler)()) {
        if (auto* button = Control<QAbstractButton>(id)) {
            connect(button, &QAbstractButton::clicked, page, handler);
        }
    }

    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Build();
    void AddBorder();

    DialogTemplate m_template;
    QHash<int, QWidget*> m_controls;
    bool m_bDragging = false;
    QPoint m_dragOffset;
};

} // namespace zr
