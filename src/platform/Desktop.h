// The desktop services the program asks for: message boxes, file pickers and the browser, behind one seam.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace zr {

// One message box as the caller describes it. An empty checkLabel means the plain box without a check box.
struct MessageBoxRequest {
    QWidget* owner = nullptr;
    QString text;
    QString caption;
    unsigned style = 0;
    QString checkLabel;
};

struct MessageBoxAnswer {
    int button = 0;       // IDOK, IDYES, IDNO...
    bool checked = false; // the check box was ticked when the box closed
};

// Abstract so that tests can install a scripted desktop and no test ever waits on a modal dialog or a browser.
// Every call arrives on the UI thread (the free functions in DesktopCalls.h see to that).
class Desktop {
public:
    virtual ~Desktop() = default;

    virtual MessageBoxAnswer MessageBox(const MessageBoxRequest& request) = 0;
    // Empty when the user cancelled.
    virtual QString OpenFileName(QWidget* owner, const QString& title, const QString& filter) = 0;
    // Every file the user selected, each a full path, in the dialog's order; empty when the user cancelled.
    virtual QStringList OpenFileNames(QWidget* owner, const QString& title, const QString& filter) = 0;
    virtual QString FolderName(QWidget* owner, const QString& title) = 0;
    // Opens a web address, a mailto: address or a local file with the desktop's handler; false when none could.
    virtual bool OpenAddress(const QString& address) = 0;

    // The desktop in use; the real one unless a test installed another.
    static Desktop& Current();
    // Installs desktop (null: the real one) and returns the one it replaces.
    static Desktop* Install(Desktop* desktop);
};

} // namespace zr
