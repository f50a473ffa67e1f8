// A top-level dialog whose controls are placed from a dialog template kept in the resources.
#include "frame/TemplateDialog.h"

#include "frame/ControlFactory.h"
#include "frame/DialogUnits.h"
#include "platform/TextTable.h"

#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

namespace zr {

TemplateDialog::TemplateDialog(int templateId, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_template(DialogTemplate::Load(templateId)) {
    setObjectName(QString::number(templateId));
    setWindowTitle(AppTitle());
    Build();
}

QString TemplateDialog::AppTitle() {
    return TextTable::Get(QStringLiteral("app"), QStringLiteral("title"));
}

void TemplateDialog::Build() {
    const DialogUnits units(font());
    setFixedSize(units.ToPixels(m_template.size));
    for (const ControlTemplate& control : m_template.controls) {
        QWidget* widget = ControlFactory::Create(control, units.ToPixels(control.rect), this);
        if (control.id != -1) {
            m_controls.insert(control.id, widget);
        }
    }
    AddBorder();
}

// A thin line around the dialog, over its controls, so that a page without a window frame still ends
// visibly on a dark desktop.
void TemplateDialog::AddBorder() {
    auto* border = new QFrame(this);
    border->setFrameStyle(QFrame::Box | QFrame::Plain);
    QPalette palette = border->palette();
    palette.setColor(QPalette::WindowText, QColor(96, 96, 102));
    border->setPalette(palette);
    border->setGeometry(rect());
    border->setAttribute(Qt::WA_TransparentForMouseEvents);
    border->raise();
}

void TemplateDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

// The window manager moves the window where it can; without one (a bare X server, offscreen) we move it.
void TemplateDialog::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    event->accept();
    if (windowHandle() != nullptr && windowHandle()->startSystemMove()) {
        return;
    }
    m_bDragging = true;
    m_dragOffset = event->globalPosition().toPoint() - pos();
}

void TemplateDialog::mouseMoveEvent(QMouseEvent* event) {
    if (m_bDragging && (event->buttons() & Qt::LeftButton) != 0) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        event->accept();
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void TemplateDialog::mouseReleaseEvent(QMouseEvent* event) {
    m_bDragging = false;
    QDialog::mouseReleaseEvent(event);
}

} // namespace zr
