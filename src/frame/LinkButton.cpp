// A button drawn as a hyperlink whose caption is its address; a click opens prefix + address.
#include "frame/LinkButton.h"

#include "platform/DesktopCalls.h"

namespace zr {

LinkButton::LinkButton(QWidget* parent) : QPushButton(parent) {
    setAutoDefault(false);
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    // The focus shows as an outline of the link's colour, since the sheet takes the style's focus frame away.
    setStyleSheet(QStringLiteral("QPushButton { color: palette(link); border: 1px solid transparent; padding: 0px; "
                                 "text-align: left; } QPushButton:focus { border-color: palette(link); }"));
    connect(this, &QPushButton::clicked, this, [this] {
        if (!m_address.isEmpty()) {
            OpenAddress(Target());
        }
    });
}

void LinkButton::SetLink(const QString& prefix, const QString& address) {
    m_prefix = prefix;
    m_address = address;
    setText(address);
    resize(sizeHint());
}

} // namespace zr
