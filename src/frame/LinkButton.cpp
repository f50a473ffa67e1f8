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
    setStyleSheet(
        QStringLiteral("QPushButton { color: palette(link); border: none; padding: 0px; text-align: left; }"));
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
