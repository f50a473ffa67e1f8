// Dialog units: positions that scale with the dialog's font, a quarter of its average character width across
// and an eighth of its height down.
#pragma once

#include <QRect>

class QFont;

namespace zr {

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    // Converts the corners, not the sizes, so that neighbouring controls meet without rounding gaps.
    QRect ToPixels(const QRect& units) const;
    QSize ToPixels(const QSize& units) const;

    int BaseX() const { return m_nBaseX; }
    int BaseY() const { return m_nBaseY; }

private:
    int X(int units) const;
    int Y(int units) const;

    int m_nBaseX;
    int m_nBaseY;
};

} // namespace zr
