// Presses buttons of real modal dialogs in tests, however late they open.
#include "platform/testing/ModalDialogDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>

namespace zr {

ModalDialogDriver::ModalDialogDriver(const QString& buttonText, bool tick) : m_buttonText(buttonText), m_bTick(tick) {
    connect(&m_timer, &QTimer::timeout, this, &ModalDialogDriver::Poll);
    // Polling goes on as long as the driver lives, so one driver answers every box opened
    // meanwhile, each the same way.
    m_timer.start(10);
}

void ModalDialogDriver::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    auto* box = qobject_cast<QMessageBox*>(modal);
    // A modal widget that is not a message box is closed without being recorded, so a test never
    // stalls on it.
    if (box == nullptr) {
        if (modal != nullptr) {
            modal->close();
        }
        return;
    }
    m_texts << box->text();
    m_lastWidth = box->width();
    m_buttonTexts.clear();
    QAbstractButton* wanted = nullptr;
    for (QAbstractButton* button : box->buttons()) {
        const QString text = button->text().remove(QLatin1Char('&'));
        m_buttonTexts << text;
        // '&' is dropped on both sides, so "&Yes" and "Yes" match; a box with no matching button
        // is closed below.
        if (text == QString(m_buttonText).remove(QLatin1Char('&'))) {
            wanted = button;
        }
    }
    if (box->checkBox() != nullptr) {
        m_checkLabels << box->checkBox()->text();
        box->checkBox()->setChecked(m_bTick);
    }
    if (wanted != nullptr) {
        wanted->click();
    } else {
        box->close();
    }
}

} // namespace zr
