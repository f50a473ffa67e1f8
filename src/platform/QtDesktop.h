// The real desktop: Qt's message box, file dialogs and QDesktopServices.
#pragma once

#include "platform/Desktop.h"

#include <QUrl>

namespace zr {

class QtDesktop : public Desktop {
public:
    MessageBoxAnswer MessageBox(const MessageBoxRequest& request) override;
    QString OpenFileName(QWidget* owner, const QString& title, const QString& filter) override;
    QStringList OpenFileNames(QWidget* owner, const QString& title, const QString& filter) override;
    QString FolderName(QWidget* owner, const QString& title) override;
    bool OpenAddress(const QString& address) override;

    // "Zip File(s) (*.zip)|*.zip||" becomes "Zip File(s) (*.zip)"; the patterns are kept in the name.
    static QString ToQtFilter(const QString& filter);
    // "Zip File(s) (*.zip)|*.zip||" gives "*.zip": what the file dialog's name field opens with.
    static QString FirstPattern(const QString& filter);
    // A local path becomes a file URL; anything else is taken as an address as it stands.
    static QUrl ToUrl(const QString& address);
};

} // namespace zr
