// The program's look: Fusion with a dark, office-like palette, set once for the whole program.
#include "program/AppLook.h"

#include "frame/ImageStore.h"
#include "platform/IconTheme.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

namespace zr {

namespace {

const QColor kBright(120, 215, 155);

// Fusion with marks that stand out on the dark palette: Fusion draws a radio button's checked dot in a grey close
// to the button's own, and the keyboard focus in a faint shade of the selection's green, so bright ones are laid
// over them.
class LookStyle : public QProxyStyle {
public:
    LookStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_FrameFocusRect) {
            // Buttons, boxes, dots and the list's current row; after a mouse click only, nothing, as in Fusion.
            if (option->state & State_KeyboardFocusChange) {
                DrawFocus(option->rect, painter);
            }
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (element == PE_FrameLineEdit && (option->state & State_HasFocus)) {
            DrawFocus(option->rect, painter);
        }
        if (element != PE_IndicatorRadioButton || !(option->state & State_On)) {
            return;
        }
        const QColor dot = option->state & State_Enabled ? kBright : QColor(130, 130, 130);
        const qreal diameter = std::min(option->rect.width(), option->rect.height()) * 0.45;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(dot);
        painter->drawEllipse(QRectF(option->rect).center(), diameter / 2, diameter / 2);
        painter->restore();
    }

private:
    static void DrawFocus(const QRect& rect, QPainter* painter) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(QPen(kBright, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
};

QPalette DarkPalette() {
    const QColor window(45, 45, 48);
    const QColor base(30, 30, 30);
    const QColor text(220, 220, 220);
    const QColor disabledText(120, 120, 120);
    const QColor highlight(33, 115, 70); // the green of a spreadsheet's selection
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, QColor(38, 38, 41));
    palette.setColor(QPalette::ToolTipBase, QColor(63, 63, 70));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabledText);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(62, 62, 66));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, QColor(255, 90, 90));
    palette.setColor(QPalette::Light, QColor(80, 80, 84));
    palette.setColor(QPalette::Midlight, QColor(70, 70, 74));
    palette.setColor(QPalette::Mid, QColor(52, 52, 55));
    palette.setColor(QPalette::Dark, QColor(25, 25, 27));
    palette.setColor(QPalette::Shadow, QColor(10, 10, 10));
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(110, 180, 255));
    palette.setColor(QPalette::LinkVisited, QColor(170, 140, 255));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, disabledText);
    }
    palette.setColor(QPalette::Disabled, QPalette::Base, window);
    palette.setColor(QPalette::Disabled, QPalette::Button, QColor(50, 50, 53));
    return palette;
}

} // namespace

void ApplyLook() {
    QApplication::setStyle(new LookStyle); // the application takes it
    QApplication::setPalette(DarkPalette());
    PrepareIconTheme();
    QApplication::setWindowIcon(ImageStore::Icon(ImageStore::kAppIcon));
}

} // namespace zr
