// The program's images by number: a freedesktop theme icon where the theme has one, else our own drawing.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace zr {

// The table is res/images/images.json: per number an optional theme name and the SVG file drawn for the
// program, used when the theme has no such icon and for pictures (banners) that no theme carries.
class ImageStore {
public:
    static constexpr int kAppIcon = 128;
    static constexpr int kInfoIcon = 145;

    // A null icon for a number the table does not know.
    static QIcon Icon(int number);
    // The picture scaled to exactly size, for bitmaps that fill a control.
    static QPixmap Picture(int number, const QSize& size);
    // The resource path of the drawing behind number; empty when the table does not know it.
    static QString FallbackFile(int number);
    static QList<int> Numbers();
};

} // namespace zr
