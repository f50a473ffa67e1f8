// Saves pictures of what is on the X server's screen, for the programs that take the README's screenshots.
#pragma once

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QTest>

#include <cstdio>

namespace zr::test {

class ScreenShooter {
public:
    // Pictures are named <prefix><name>.png.
    explicit ScreenShooter(QString prefix) : m_prefix(std::move(prefix)) {}

    void SetFolder(const QString& folder) {
        m_folder = folder;
        QDir().mkpath(folder);
    }

    // What is on screen inside area, with a margin so that shadows and tooltips are not cut.
    void Shoot(const QString& name, const QRect& area) {
        QTest::qWait(300); // let the X server draw
        QScreen* screen = QGuiApplication::primaryScreen();
        const QRect grabbed = area.adjusted(-12, -12, 12, 12) & screen->geometry();
        const QPixmap picture = screen->grabWindow(0, grabbed.x(), grabbed.y(), grabbed.width(), grabbed.height());
        const QString path = m_folder + u'/' + m_prefix + name + QStringLiteral(".png");
        if (!picture.save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            Fail();
            return;
        }
        std::printf("%s\n", qPrintable(path));
    }

    void Fail() { ++m_failures; }
    int ExitCode() const { return m_failures == 0 ? 0 : 1; }

private:
    QString m_prefix;
    QString m_folder = QStringLiteral("docs");
    int m_failures = 0;
};

} // namespace zr::test
