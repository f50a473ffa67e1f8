// The real desktop: Qt's message box, file dialogs and QDesktopServices.
#include "platform/QtDesktop.h"

#include "platform/MessageBoxCodes.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QUrl>

namespace zr {

namespace {

QMessageBox::Icon IconOf(unsigned style) {
    switch (style & MB_ICONMASK) {
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Escape and the window's close button answer No on a question and OK on a notice.
void AddButtons(QMessageBox& box, unsigned style) {
    if ((style & MB_TYPEMASK) == MB_YESNO) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
    }
}

// A box never narrower than its caption needs beside the window manager's icon and buttons, so that the caption
// shows whole in the title bar.
void FitCaption(QMessageBox& box, const QString& caption) {
    constexpr int kTitleBarExtras = 160;
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr || caption.isEmpty()) {
        return;
    }
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int width = QFontMetrics(titleFont).horizontalAdvance(caption) + kTitleBarExtras;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

int IdOf(QMessageBox::StandardButton button) {
    switch (button) {
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    case QMessageBox::Ok:
        return IDOK;
    default:
        return IDCANCEL;
    }
}

} // namespace

MessageBoxAnswer QtDesktop::MessageBox(const MessageBoxRequest& request) {
    QMessageBox box(IconOf(request.style), request.caption, request.text, QMessageBox::NoButton, request.owner);
    AddButtons(box, request.style);
    box.setStyleSheet(QStringLiteral("QMessageBox { border: 1px solid rgb(96, 96, 102); }"));
    if (!request.checkLabel.isEmpty()) {
        box.setCheckBox(new QCheckBox(request.checkLabel, &box));
    }
    FitCaption(box, request.caption);
    box.exec();
    MessageBoxAnswer answer;
    answer.button = IdOf(box.standardButton(box.clickedButton()));
    answer.checked = box.checkBox() != nullptr && box.checkBox()->isChecked();
    return answer;
}

QString QtDesktop::OpenFileName(QWidget* owner, const QString& title, const QString& filter) {
    return QFileDialog::getOpenFileName(owner, title, QString(), ToQtFilter(filter));
}

QStringList QtDesktop::OpenFileNames(QWidget* owner, const QString& title, const QString& filter) {
    return QFileDialog::getOpenFileNames(owner, title, QString(), ToQtFilter(filter));
}

QString QtDesktop::FolderName(QWidget* owner, const QString& title) {
    return QFileDialog::getExistingDirectory(owner, title);
}

void QtDesktop::OpenAddress(const QString& address) {
    QDesktopServices::openUrl(ToUrl(address));
}

QString QtDesktop::ToQtFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList names;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString pattern = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        names << (parts[i].contains(pattern) ? parts[i] : parts[i] + QStringLiteral(" (") + pattern + u')');
    }
    return names.join(QStringLiteral(";;"));
}

QUrl QtDesktop::ToUrl(const QString& address) {
    if (address.startsWith(QLatin1Char('/'))) {
        return QUrl::fromLocalFile(address);
    }
    return QUrl(address);
}

} // namespace zr
