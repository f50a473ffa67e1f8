// The calls pages and workers make on the desktop; safe from any thread, each one completes on the UI thread.
#pragma once

#include "platform/Desktop.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace zr {

// A message box with the given MB_ style; returns the button's identifier (IDOK, IDYES, IDNO).
int ShowMessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned style);

// A message box with a check box labelled checkLabel under the text; the answer says whether it was ticked.
MessageBoxAnswer ShowCheckMessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned style,
                                     const QString& checkLabel);

// The file-open dialog; filter is in the "Name (*.ext)|*.ext||" form. Empty when the user cancelled.
QString GetOpenFileName(QWidget* owner, const QString& filter);

// The file-open dialog that takes several files; every selected path, in the dialog's order. Empty when the user
// cancelled.
QStringList GetOpenFileNames(QWidget* owner, const QString& filter);

// The folder browser; empty when the user cancelled.
QString BrowseForFolder(QWidget* owner, const QString& title);

// Opens address with the desktop's handler; an empty address opens nothing. False when no handler could open it
// (the caller says so where the user asked for it).
bool OpenAddress(const QString& address);

} // namespace zr
