// Helpers for the page tests: a clean application state in a private TMPDIR, clicks on numbered controls and
// files dropped on a page.
#pragma once

#include "app/COlveskArchiveRepProjApp.h"
#include "frame/TemplateDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

namespace test {

inline void ResetApp() {
    theApp.m_nRunning.store(0);
    theApp.m_nInputMode = zr::InputMode::None;
    theApp.m_nRecoveryMode = zr::ScanMode::None;
    theApp.m_strZipPath.clear();
    theApp.m_strTempDir.clear();
}

// A real mouse click on the control with that number; fails the test when the page has no such button.
inline void Click(zr::TemplateDialog* dialog, int id) {
    auto* button = dialog->Control<QAbstractButton>(id);
    QVERIFY2(button != nullptr, qPrintable(QStringLiteral("no button %1").arg(id)));
    QVERIFY2(button->isVisible() && button->isEnabled(), qPrintable(QStringLiteral("button %1 unusable").arg(id)));
    QTest::mouseClick(button, Qt::LeftButton);
}

// Drags urls over the middle of target and drops them there, as a file manager does; true when the drop was
// taken (the drag was accepted on entry and the drop itself too).
inline bool DropUrls(QWidget* target, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    const QPoint middle = target->rect().center();
    QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    enter.ignore();
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) {
        return false;
    }
    QDropEvent drop(QPointF(middle), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    drop.ignore();
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

inline QList<QWidget*> VisibleWindows() {
    QList<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible()) {
            windows << widget;
        }
    }
    return windows;
}

} // namespace test
