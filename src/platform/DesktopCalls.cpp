// Marshals each desktop call to the UI thread and hands it to the desktop in use.
#include "platform/DesktopCalls.h"

#include "platform/Desktop.h"
#include "platform/UiThreadCall.h"

#include <QCoreApplication>

namespace zr {

namespace {

// Owners are only touched on the UI thread, so a worker may pass its page.
template <typename Handler> auto OnUiThread(Handler&& handler) {
    return CallOnUiThread(QCoreApplication::instance(), std::forward<Handler>(handler));
}

MessageBoxAnswer AskDesktop(const MessageBoxRequest& request) {
    return OnUiThread([&request] { return Desktop::Current().MessageBox(request); });
}

} // namespace

int ShowMessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned style) {
    return AskDesktop({owner, text, caption, style, {}}).button;
}

MessageBoxAnswer ShowCheckMessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned style,
                                     const QString& checkLabel) {
    return AskDesktop({owner, text, caption, style, checkLabel});
}

QString GetOpenFileName(QWidget* owner, const QString& filter) {
    return OnUiThread([&] { return Desktop::Current().OpenFileName(owner, QString(), filter); });
}

QStringList GetOpenFileNames(QWidget* owner, const QString& filter) {
    return OnUiThread([&] { return Desktop::Current().OpenFileNames(owner, QString(), filter); });
}

QString BrowseForFolder(QWidget* owner, const QString& title) {
    return OnUiThread([&] { return Desktop::Current().FolderName(owner, title); });
}

bool OpenAddress(const QString& address) {
    if (address.isEmpty()) {
        return true;
    }
    return OnUiThread([&] { return Desktop::Current().OpenAddress(address); });
}

} // namespace zr
