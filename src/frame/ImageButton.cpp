// A push button showing an image beside its caption, swapped for a "hot" image under the mouse.
#include "frame/ImageButton.h"

#include <QPainter>
#include <QResizeEvent>
#include <QStyleOptionFocusRect>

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

// A flat button draws no focus frame of its own, so an icon button reached by Tab draws the style's around it.
void ImageButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    if (!m_bIconOnly || !hasFocus())
        return;
    QStyleOptionFocusRect option;
    option.initFrom(this);
    if (!(option.state & QStyle::State_KeyboardFocusChange))
        return;
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

} // namespace zr
