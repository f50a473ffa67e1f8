// The calls pages and workers make on the desktop; safe from any thread, each one completes on the UI thread.
#pragma once

#include <QString>

class QWidget;

namespace zr {

// A message box with the given MB_ style; returns the button's identifier (IDOK, IDYES, IDNO).
int ShowMessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned style);

// The file-open dialog; filter is in the "Name (*.ext)|*.ext||" form. Empty when the user cancelled.
QString GetOpenFileName(QWidget* owner, const QString& filter);

// The folder browser; empty when the user cancelled.
QString BrowseForFolder(QWidget* owner, const QString& title);

// Opens address with the desktop's handler; an empty address opens nothing. Failures are silent.
void OpenAddress(const QString& address);

} // namespace zr
