// The program's images by number: a freedesktop theme icon where the theme has one, else our own drawing.
#include "frame/ImageStore.h"

#include "platform/IconTheme.h"

#include <QFile>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

namespace zr {

namespace {

const QJsonObject& Table() {
    static const QJsonObject table = [] {
        QFile file(QStringLiteral(":/images/images.json"));
        file.open(QIODevice::ReadOnly);
        return QJsonDocument::fromJson(file.readAll()).object();
    }();
    return table;
}

QJsonObject Entry(int number) {
    return Table().value(QString::number(number)).toObject();
}

} // namespace

QIcon ImageStore::Icon(int number) {
    const QString theme = Entry(number).value(u"theme").toString();
    if (!theme.isEmpty()) {
        PrepareIconTheme();
        const QIcon icon = QIcon::fromTheme(theme);
        if (!icon.isNull()) {
            return icon;
        }
    }
    const QString file = FallbackFile(number);
    return file.isEmpty() ? QIcon() : QIcon(file);
}

// Scaled to the height, so the drawing keeps its proportions whatever the font makes of the control; a
// control wider than the drawing is filled with the colour of its right edge, a narrower one cuts it.
QPixmap ImageStore::Picture(int number, const QSize& size) {
    QImageReader reader(FallbackFile(number));
    const QSize natural = reader.size();
    if (natural.isEmpty() || size.isEmpty()) {
        return QPixmap();
    }
    reader.setScaledSize(natural.scaled(QSize(natural.width() * size.height(), size.height()), Qt::KeepAspectRatio));
    const QImage drawing = reader.read();
    if (drawing.isNull()) {
        return QPixmap();
    }
    QPixmap picture(size);
    picture.fill(drawing.pixelColor(drawing.width() - 1, drawing.height() / 2));
    QPainter painter(&picture);
    painter.drawImage(0, 0, drawing);
    return picture;
}

QString ImageStore::FallbackFile(int number) {
    const QString file = Entry(number).value(u"file").toString();
    return file.isEmpty() ? QString() : QStringLiteral(":/images/") + file;
}

QList<int> ImageStore::Numbers() {
    QList<int> numbers;
    for (const QString& key : Table().keys()) {
        numbers << key.toInt();
    }
    return numbers;
}

} // namespace zr
