// Makes the widget for one control of a dialog template.
#pragma once

#include "frame/DialogTemplate.h"

#include <QRect>

class QWidget;

namespace zr {

class ControlFactory {
public:
    // The widget of control's kind, with its text and images, a child of parent placed at pixels (parent has its
    // final size already). Pictures, frames and labels let the mouse through, so the page under them can be
    // dragged.
    static QWidget* Create(const ControlTemplate& control, const QRect& pixels, QWidget* parent);

private:
    static QWidget* Make(const ControlTemplate& control, const QRect& pixels, QWidget* parent);
};

} // namespace zr
