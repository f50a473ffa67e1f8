// Dialog units: positions that scale with the dialog's font.
#include "frame/DialogUnits.h"

#include <QFont>
#include <QFontMetrics>

namespace zr {

namespace {

// The average width of the 52 letters, rounded, as dialog units define it.
int AverageCharWidth(const QFontMetrics& metrics) {
    const int width = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The 52 letters' width divided by 26 is twice the average; adding 1 and halving rounds it.
    // For example, a width of 338 gives 13, then 7, for an average of 6.5.
    return (width / 26 + 1) / 2;
}

int MulDiv(int value, int numerator, int denominator) {
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    // Rounds half away from zero in 64-bit arithmetic: MulDiv(10, 7, 4) is (70 + 2) / 4 = 18 for
    // 17.5, and MulDiv(-10, 7, 4) is -18.
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

} // namespace

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    m_nBaseX = AverageCharWidth(metrics);
    m_nBaseY = metrics.height();
}

int DialogUnits::X(int units) const {
    return MulDiv(units, m_nBaseX, 4);
}

int DialogUnits::Y(int units) const {
    return MulDiv(units, m_nBaseY, 8);
}

QRect DialogUnits::ToPixels(const QRect& units) const {
    const int left = X(units.left());
    const int top = Y(units.top());
    // With BaseX 7, left 3 and width 5: X(3) is 5 and X(8) is 14, so the width is 9. X(5) alone
    // would be 9, but this way the right edge always falls where a neighbour's left edge at 8
    // falls.
    return QRect(left, top, X(units.left() + units.width()) - left, Y(units.top() + units.height()) - top);
}

QSize DialogUnits::ToPixels(const QSize& units) const {
    return QSize(X(units.width()), Y(units.height()));
}

} // namespace zr
