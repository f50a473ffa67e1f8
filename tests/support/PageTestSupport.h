// Helpers for the page tests: a clean application state in a private TMPDIR, and clicks on numbered controls.
#pragma once

#include "app/COlveskArchiveRepProjApp.h"
#include "frame/TemplateDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

namespace test {

inline void ResetApp() {
    theApp.m_nRunning.store(0);
    theApp.m_pFileList = nullptr;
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
