// A button drawn as a hyperlink whose caption is its address; a click opens prefix + address.
#pragma once

#include <QPushButton>

namespace zr {

class LinkButton : public QPushButton {
    Q_OBJECT

public:
    explicit LinkButton(QWidget* parent = nullptr);

    // Sets the caption to address and sizes the button to it, keeping its position.
    void SetLink(const QString& prefix, const QString& address);
    QString Target() const { return m_prefix + m_address; }

private:
    QString m_prefix;
    QString m_address;
};

} // namespace zr
