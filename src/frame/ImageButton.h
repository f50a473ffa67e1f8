// A push button showing an image beside its caption, swapped for a "hot" image under the mouse.
#pragma once

#include <QIcon>
#include <QPushButton>

namespace zr {

// Flat, it is an icon button: no border, the page showing through, the image filling the button.
class ImageButton : public QPushButton {
    Q_OBJECT

public:
    explicit ImageButton(const QString& text, QWidget* parent = nullptr);

    void SetImages(const QIcon& normal, const QIcon& hot);
    void SetIconOnly(); // flat, no caption, image sized to the button

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon m_normal;
    QIcon m_hot;
    bool m_bIconOnly = false;
};

} // namespace zr
