// A push button showing an image beside its caption, swapped for a "hot" image under the mouse.
#include "frame/ImageButton.h"

#include <QResizeEvent>

namespace zr {

ImageButton::ImageButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    // Enter never presses a button of a page: no button becomes the default one.
    setAutoDefault(false);
    setDefault(false);
}

void ImageButton::SetImages(const QIcon& normal, const QIcon& hot) {
    m_normal = normal;
    m_hot = hot.isNull() ? normal : hot;
    setIcon(underMouse() ? m_hot : m_normal);
}

void ImageButton::SetIconOnly() {
    m_bIconOnly = true;
    setFlat(true);
    setText(QString());
    setIconSize(size() - QSize(2, 2));
}

void ImageButton::enterEvent(QEnterEvent* event) {
    setIcon(m_hot);
    QPushButton::enterEvent(event);
}

void ImageButton::leaveEvent(QEvent* event) {
    setIcon(m_normal);
    QPushButton::leaveEvent(event);
}

void ImageButton::resizeEvent(QResizeEvent* event) {
    if (m_bIconOnly) {
        setIconSize(event->size() - QSize(2, 2));
    }
    QPushButton::resizeEvent(event);
}

} // namespace zr
