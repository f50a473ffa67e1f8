// The real desktop: Qt's message box, file dialogs and QDesktopServices.
#include "platform/QtDesktop.h"

#include "platform/MessageBoxCodes.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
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
    box.setTextInteractionFlags(Qt::TextSelectableByMouse); // a path in the text can be copied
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

// Qt's own dialog opens with the filter's pattern in its name field and wide enough for its columns; a desktop's
// dialog keeps its own look.
QStringList QtDesktop::OpenFileNames(QWidget* owner, const QString& title, const QString& filter) {
    constexpr QSize kSize(900, 560);
    QFileDialog dialog(owner, title, QString(), ToQtFilter(filter));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.selectFile(FirstPattern(filter));
    if (const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen())
        dialog.resize(kSize.boundedTo(screen->availableGeometry().size()));
    else
        dialog.resize(kSize);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

QString QtDesktop::FolderName(QWidget* owner, const QString& title) {
    return QFileDialog::getExistingDirectory(owner, title);
}

// xdg-open says when the desktop has no handler for the address, which Qt's own call does not: it ends at once
// with a failure. A handler that takes longer to answer is taken to have opened it, and the opener runs on.
bool QtDesktop::OpenAddress(const QString& address) {
    constexpr int kAnswerMs = 5000;
    const QUrl url = ToUrl(address);
    auto* opener = new QProcess(QCoreApplication::instance());
    QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
    opener->start(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
    if (!opener->waitForStarted()) {
        opener->deleteLater();
        return QDesktopServices::openUrl(url);
    }
    if (!opener->waitForFinished(kAnswerMs))
        return true;
    return opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0;
}

QString QtDesktop::FirstPattern(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    return parts.size() >= 2 ? parts[1].section(QLatin1Char(';'), 0, 0) : QString();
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
