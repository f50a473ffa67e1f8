// The data in res/: every template loads with known kinds, every image has a drawing, dialog units convert.
#include "frame/DialogTemplate.h"
#include "frame/DialogUnits.h"
#include "frame/ImageStore.h"

#include <QDir>
#include <QFont>
#include <QImageReader>
#include <QTest>

class ResourcesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyTemplateLoadsWithKnownKindsAndDistinctNumbers() {
        const QStringList kinds{QStringLiteral("bitmap"),     QStringLiteral("groupbox"), QStringLiteral("radio"),
                                QStringLiteral("checkbox"),   QStringLiteral("edit"),     QStringLiteral("button"),
                                QStringLiteral("iconbutton"), QStringLiteral("static"),   QStringLiteral("progress"),
                                QStringLiteral("list"),       QStringLiteral("table"),    QStringLiteral("link")};
        // The name filter keeps files whose names start with a digit; the number before the first
        // dot, 102 for 102.json, is what Load takes.
        const QStringList files = QDir(QStringLiteral(":/dialogs")).entryList({QStringLiteral("[0-9]*.json")});
        // Guards against an empty listing, where the loop would pass without checking anything.
        QVERIFY(files.contains(QStringLiteral("102.json")));
        for (const QString& file : files) {
            const zr::DialogTemplate dialog = zr::DialogTemplate::Load(file.section(u'.', 0, 0).toInt());
            QVERIFY2(dialog.id != 0 && !dialog.size.isEmpty(), qPrintable(file));
            QSet<int> ids;
            for (const zr::ControlTemplate& control : dialog.controls) {
                QVERIFY2(kinds.contains(control.kind), qPrintable(file + u' ' + control.kind));
                // Id -1 may repeat; any other id appears at most once in a template.
                QVERIFY2(control.id == -1 || !ids.contains(control.id),
                         qPrintable(QStringLiteral("%1: %2 twice").arg(file).arg(control.id)));
                ids.insert(control.id);
                // Every image number a control names must have a fallback file.
                for (const int image : control.images) {
                    QVERIFY2(!zr::ImageStore::FallbackFile(image).isEmpty(),
                             qPrintable(QStringLiteral("%1: no image %2").arg(file).arg(image)));
                }
            }
        }
    }

    void frameRolesGiveImagesAndTips() {
        const zr::DialogTemplate main = zr::DialogTemplate::Load(102);
        for (const zr::ControlTemplate& control : main.controls) {
            if (!control.role.isEmpty()) {
                // On the main template, every control with a role carries exactly two images and a
                // tooltip.
                QVERIFY2(control.images.size() == 2 && !control.tooltip.isEmpty(), qPrintable(control.role));
            }
        }
    }

    void everyImageHasADrawingThatLoads() {
        // A non-empty list keeps the loop below from passing vacuously.
        QVERIFY(!zr::ImageStore::Numbers().isEmpty());
        for (const int number : zr::ImageStore::Numbers()) {
            QImageReader reader(zr::ImageStore::FallbackFile(number));
            QVERIFY2(reader.canRead(), qPrintable(QString::number(number)));
            QVERIFY2(!zr::ImageStore::Icon(number).isNull(), qPrintable(QString::number(number)));
        }
        // Picture returns exactly the requested size, here 700 by 60, and an unknown number gives
        // a null icon.
        QCOMPARE(zr::ImageStore::Picture(163, QSize(700, 60)).size(), QSize(700, 60));
        QVERIFY(zr::ImageStore::Icon(999).isNull());
    }

    void dialogUnitsConvertCornersWithTheFontsMetrics() {
        const zr::DialogUnits units(QFont(QStringLiteral("DejaVu Sans"), 9));
        QVERIFY(units.BaseX() > 0 && units.BaseY() > 0);
        const QRect left = units.ToPixels(QRect(0, 0, 55, 18));
        const QRect right = units.ToPixels(QRect(55, 0, 55, 18));
        // Conversion maps corners, not widths: the rectangle ending at unit 55 ends one pixel
        // before the one starting there, whatever the rounding.
        QCOMPARE(left.right() + 1, right.left()); // neighbours meet, no rounding gap
        // Four horizontal units make BaseX pixels, and eight vertical units make BaseY pixels.
        QCOMPARE(units.ToPixels(QRect(4, 8, 4, 8)), QRect(units.BaseX(), units.BaseY(), units.BaseX(), units.BaseY()));
        // Sizes round to nearest: with BaseX 7, 453 units give (3171 + 2) / 4 = 793 pixels, where
        // 792.75 would truncate to 792.
        QCOMPARE(units.ToPixels(QSize(453, 300)).width(), (453 * units.BaseX() + 2) / 4);
    }
};

QTEST_MAIN(ResourcesTest)
#include "ResourcesTest.moc"
