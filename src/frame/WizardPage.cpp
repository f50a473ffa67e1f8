// The frame every wizard page shares: navigation, Close, Help, minimise, Stop, the busy guard.
#include "frame/WizardPage.h"

#include "app/BuildSettings.h"
#include "app/COlveskArchiveRepProjApp.h"
#include "frame/COlveskAboutDlg.h"
#include "frame/HelpMenu.h"
#include "platform/DesktopCalls.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextTable.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include <algorithm>

namespace zr {

int WizardPage::s_nHolds = 0;
int WizardPage::s_nWriterHolds = 0;

namespace {

QString FrameText(const QString& key) {
    return TextTable::Get(QStringLiteral("frame"), key);
}

} // namespace

WizardPage::WizardPage(int templateId, WizardPage* creator)
    : TemplateDialog(templateId, creator, Qt::Window | Qt::FramelessWindowHint), m_menuHelp(new HelpMenu(this)) {
    BindFrameControls();
    GiveAccessKeys();
}

// Push buttons choose first, Stop last (it lies over Save or Next, which keep theirs), then the boxes and dots; each
// takes the first letter of one of its words that no control took, else any letter of its caption.
void WizardPage::GiveAccessKeys() {
    // Each captioned button whose caption begins with a letter goes into one of three groups, and
    // the groups pick access keys in a fixed order. Example: push buttons "Next" then "New".
    // "Next" takes n at a word start. "New" finds no free word start, so its second pass takes e,
    // giving "N&ew".
    QList<QAbstractButton*> buttons;
    QList<QAbstractButton*> stops;
    QList<QAbstractButton*> choices;
    for (const ControlTemplate& control : Template().controls) {
        auto* button = Control<QAbstractButton>(control.id);
        if (button == nullptr || button->text().isEmpty() || !button->text().front().isLetter())
            continue;
        // The stop role wins over the widget type. Any other QPushButton counts as a push button,
        // and the remaining buttons (check boxes, radio buttons) are choices.
        auto& group = control.role == u"stop" ? stops : qobject_cast<QPushButton*>(button) ? buttons : choices;
        group << button;
    }
    QString taken;
    // This concatenation sets the priority. A push button that comes earlier claims its letter
    // before a later button or a box can.
    for (QAbstractButton* button : buttons + stops + choices) {
        const QString text = button->text();
        qsizetype key = -1;
        // First pass: only a letter at the start of the caption or after a space counts as a word
        // start.
        for (qsizetype i = 0; i < text.size() && key < 0; ++i) {
            const bool wordStart = i == 0 || text[i - 1] == u' ';
            if (wordStart && text[i].isLetter() && !taken.contains(text[i].toLower()))
                key = i;
        }
        // Second pass: runs only when no word start was free, and takes the first untaken letter
        // anywhere in the caption.
        for (qsizetype i = 0; i < text.size() && key < 0; ++i) {
            if (text[i].isLetter() && !taken.contains(text[i].toLower()))
                key = i;
        }
        // Every letter of this caption is taken, so the button gets no access key.
        if (key < 0)
            continue;
        // Letters are stored lowercase, so "N" and "n" count as the same key.
        taken += text[key].toLower();
        button->setText(QString(text).insert(key, u'&'));
    }
}

// Joins threads whose final queued release has not run yet; a thread that already released was
// joined and erased there.
WizardPage::~WizardPage() {
    for (auto& [id, worker] : m_workers)
        worker.join();
}

void WizardPage::BindFrameControls() {
    for (const ControlTemplate& control : Template().controls) {
        auto* button = Control<QAbstractButton>(control.id);
        // Controls that are not buttons, or that have no role, are left to the page itself.
        if (button == nullptr || control.role.isEmpty()) {
            continue;
        }
        const QString& role = control.role;
        if (role == u"help") {
            connect(button, &QAbstractButton::clicked, this, &WizardPage::OnHelp);
        } else if (role == u"close" || role == u"closeicon") {
            connect(button, &QAbstractButton::clicked, this, &WizardPage::OnClose);
        } else if (role == u"minimize") {
            connect(button, &QAbstractButton::clicked, this, &WizardPage::OnMinimize);
        } else if (role == u"next") {
            // These commands go through a lambda that calls the virtual function, so a page's
            // override runs.
            connect(button, &QAbstractButton::clicked, this, [this] { OnNext(); });
        } else if (role == u"back") {
            connect(button, &QAbstractButton::clicked, this, [this] { OnBack(); });
        } else if (role == u"home") {
            connect(button, &QAbstractButton::clicked, this, [this] { OnHome(); });
        } else if (role == u"stop") {
            button->hide(); // it lies over Next (or Save) and shows only while a worker runs
            // Kept so ShowBusyLook and ShowIdleLook can toggle it.
            m_btnStop = button;
            connect(button, &QAbstractButton::clicked, this, [this] { OnStop(); });
        }
    }
}

void WizardPage::RunMainLoop() {
    show();
    // A quit posted while the page was being shown means no loop is started, so the call returns
    // at once.
    if (m_bQuitPosted) {
        return;
    }
    QEventLoop loop;
    // Lets EndMainLoop reach this local loop; it is cleared afterwards because the loop object
    // goes out of scope.
    m_pMainLoop = &loop;
    loop.exec();
    m_pMainLoop = nullptr;
}

void WizardPage::HideAll(WizardPage& mainPage) {
    // findChildren searches recursively, so this reaches every page still in the chain; retired
    // pages were already hidden when they were detached.
    for (WizardPage* page : mainPage.findChildren<WizardPage*>()) {
        page->hide();
    }
    mainPage.hide();
}

// Every page, also those that left the chain while a worker held them.
void WizardPage::EndAllWork() {
    // Retired pages have no parent and are top-level, so they are reached here even though they
    // are outside the chain.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* page = qobject_cast<WizardPage*>(window)) {
            page->EndWork();
        }
    }
}

bool WizardPage::EndWorkers(WizardPage& mainPage) {
    HideAll(mainPage);
    EndAllWork();
    // Waits with no time limit for writers. Queued releases from workers arrive as events and
    // lower the count, and user input stays excluded so no click can act meanwhile.
    while (s_nWriterHolds > 0) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
    }
    // The timer's event wakes the wait when no worker does.
    QTimer readers;
    readers.setSingleShot(true);
    readers.start(kReaderWaitMs);
    // Readers get kReaderWaitMs (300 ms). When the timer fires it stops being active, which ends
    // the loop even if holds remain.
    while (s_nHolds > 0 && readers.isActive()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
    }
    if (s_nHolds > 0) {
        return true;
    }
    // Runs the deleteLater calls made by ReleaseOnUiThread for retired pages before the caller
    // deletes the rest.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return false;
}

void WizardPage::WaitForWorkers(WizardPage& mainPage) {
    HideAll(mainPage);
    while (s_nHolds > 0) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

WizardPage* WizardPage::Creator() const {
    // The Qt parent is the creator, so a retired page, which has no parent, reports no creator.
    return qobject_cast<WizardPage*>(parentWidget());
}

WizardPage* WizardPage::MainPage() {
    WizardPage* page = this;
    while (WizardPage* creator = page->Creator()) {
        page = creator;
    }
    return page;
}

bool WizardPage::IsBusy(const QString& command) {
    const QString text = Template().busy.value(command);
    // A command is refused only when the template has a message for it and the running flag is
    // exactly 1.
    if (text.isEmpty() || theApp.m_nRunning.load(std::memory_order_relaxed) != 1) {
        return false;
    }
    ShowMessageBox(this, text, AppTitle(), MB_ICONINFORMATION);
    return true;
}

// These counters are plain ints, changed only on the UI thread; releases reach them through queued
// calls.
void WizardPage::Hold(WorkerKind kind) {
    ++m_nHolds;
    ++s_nHolds;
    if (kind == WorkerKind::Writes) {
        ++s_nWriterHolds;
    }
}

void WizardPage::Release(WorkerKind kind) {
    // Queued, so the decrement happens on the page's thread even when Release is called from a
    // worker.
    QMetaObject::invokeMethod(
        this, [this, kind] { ReleaseOnUiThread(kind); }, Qt::QueuedConnection);
}

// The worker's last step: the join on the UI thread waits only for its return.
void WizardPage::ReleaseWorker(WorkerKind kind, std::uint64_t id) {
    QMetaObject::invokeMethod(
        this,
        [this, kind, id] {
            // The id is the one StartHeldWorker stored; the entry is removed only here.
            const auto worker = m_workers.find(id);
            // The worker queued this call as its last step, so this join waits only for its thread
            // to finish returning.
            worker->second.join();
            m_workers.erase(worker);
            ReleaseOnUiThread(kind);
        },
        Qt::QueuedConnection);
}

void WizardPage::ReleaseOnUiThread(WorkerKind kind) {
    --s_nHolds;
    if (kind == WorkerKind::Writes) {
        --s_nWriterHolds;
    }
    // A retired page is deleted once its last hold is gone; a page still in the chain is left to
    // its creator.
    if (--m_nHolds == 0 && m_bRetired) {
        deleteLater();
    }
}

// A held page leaves the chain (so deleting its creator does not delete it) and deletes itself later.
void WizardPage::RetirePage(WizardPage* page) {
    if (page == nullptr) {
        return;
    }
    // Checks the page and all its descendants. Each held one is hidden, marked retired, and
    // detached, keeping its window flags. Unheld ones stay children and are deleted with their
    // parent.
    QList<WizardPage*> pages = page->findChildren<WizardPage*>();
    pages.prepend(page);
    for (WizardPage* held : pages) {
        if (held->m_nHolds > 0) {
            held->hide();
            held->m_bRetired = true;
            held->setParent(nullptr, held->windowFlags());
        }
    }
    // A held page is not deleted here; ReleaseOnUiThread deletes it later.
    if (!page->m_bRetired) {
        delete page;
    }
}

void WizardPage::OnClose() {
    if (IsBusy(QStringLiteral("close"))) {
        return;
    }
    if (ShowMessageBox(this, FrameText(QStringLiteral("closeQuestion")), AppTitle(), MB_YESNO | MB_ICONQUESTION) !=
        IDYES) {
        return;
    }
    // Order: busy guard, confirmation, then the temp directory is removed and the product page
    // opened before the quit is posted.
    theApp.RemoveTempDir();
    OpenAddress(BuildSettings::ProductPage());
    PostQuit();
}

void WizardPage::PostQuit() {
    WizardPage* mainPage = MainPage();
    // The flag lives only on the root page, and IsQuitPosted walks up to read it. The queued call
    // ends the loop after the current event finishes.
    mainPage->m_bQuitPosted = true;
    QMetaObject::invokeMethod(
        mainPage, [mainPage] { mainPage->EndMainLoop(); }, Qt::QueuedConnection);
}

void WizardPage::EndMainLoop() {
    if (m_pMainLoop != nullptr) {
        m_pMainLoop->exit(0);
    }
}

bool WizardPage::IsQuitPosted() const {
    const WizardPage* page = this;
    while (const WizardPage* creator = page->Creator()) {
        page = creator;
    }
    return page->m_bQuitPosted;
}

void WizardPage::OnMinimize() {
    showMinimized();
}

void WizardPage::OnHelp() {
    const QWidget* button = qobject_cast<QWidget*>(sender());
    // When called directly rather than from a click, sender() is null and the menu opens at the
    // cursor.
    const QPoint below = button != nullptr ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos();
    OnHelpCommand(m_menuHelp->Run(below));
}

void WizardPage::OnHelpCommand(int command) {
    if (command == HelpMenu::kHelp) {
        const QString guide = BuildSettings::HelpPage();
        if (!OpenAddress(guide))
            ShowMessageBox(this, FrameText(QStringLiteral("helpNotOpened")).arg(guide), AppTitle(), MB_ICONINFORMATION);
    } else if (command == HelpMenu::kAbout) {
        theAboutDlg.DoModal();
    }
}

void WizardPage::OnBack() {
    if (!IsBusy(QStringLiteral("back"))) {
        GoBack();
    }
}

void WizardPage::OnHome() {
    if (!IsBusy(QStringLiteral("home"))) {
        GoHome();
    }
}

void WizardPage::OnStop() {
    // Asks only while a worker runs (flag == 1).
    if (theApp.m_nRunning.load(std::memory_order_relaxed) == 1) {
        AskStop();
    }
}

// The page's window is only hidden: its creator deletes the object when it makes a new page, and a worker
// that may still use the page never finds it gone.
void WizardPage::GoBack() {
    // Without a creator, the page just hides itself.
    if (WizardPage* creator = Creator())
        ShowInPlaceOf(*creator, *this);
    hide();
}

// The pages between this one and the main page stay hidden and keep their contents.
void WizardPage::GoHome() {
    setResult(QDialog::Accepted);
    hide();
    WizardPage* mainPage = MainPage();
    // Pages left between here and the main page are not shown again.
    if (mainPage != this)
        ShowInPlaceOf(*mainPage, *this);
}

void WizardPage::ExplainFromKeyboard(QWidget* icon) {
    // Only when the icon has focus and the mouse is not over it, so hovering keeps the normal
    // tooltip behaviour.
    if (icon->hasFocus() && !icon->underMouse())
        QToolTip::showText(icon->mapToGlobal(QPoint(0, icon->height())), icon->toolTip(), icon);
}

void WizardPage::ShowInPlaceOf(WizardPage& page, const WizardPage& shown) {
    QPoint where = shown.pos();
    if (const QScreen* screen = shown.screen()) {
        // Clamps the position to the available area. Example: free x range 0–1919, page width 600,
        // wanted x 1500 gives min(1500, 1920−600) = 1320, and max(0, 1320) = 1320.
        const QRect free = screen->availableGeometry();
        const QSize size = page.frameGeometry().size();
        where.setX(std::max(free.left(), std::min(where.x(), free.right() + 1 - size.width())));
        where.setY(std::max(free.top(), std::min(where.y(), free.bottom() + 1 - size.height())));
    }
    page.move(where);
    page.show();
    // Repeated after show because a window manager may place a newly mapped window by its own
    // rules.
    page.move(where);
}

bool WizardPage::AskStop() {
    if (ShowMessageBox(this, FrameText(QStringLiteral("stopQuestion")), AppTitle(), MB_YESNO | MB_ICONINFORMATION) !=
        IDYES) {
        return false;
    }
    // Clearing the flag is how the worker is asked to stop; the worker checks it itself.
    theApp.m_nRunning.store(0, std::memory_order_relaxed);
    return true;
}

void WizardPage::ShowBusyLook(QWidget* covered) {
    covered->hide();
    if (m_btnStop != nullptr) {
        m_btnStop->show();
    }
    if (QWidget* wait = Control(kWaitMessage)) {
        wait->show();
    }
    // A flag of 1 makes IsBusy refuse the commands the template has messages for, and lets OnStop
    // ask.
    theApp.m_nRunning.store(1, std::memory_order_relaxed);
}

void WizardPage::ShowIdleLook(QWidget* covered) {
    if (m_btnStop != nullptr) {
        m_btnStop->hide();
    }
    covered->show();
    if (QWidget* wait = Control(kWaitMessage)) {
        wait->hide();
    }
    theApp.m_nRunning.store(0, std::memory_order_relaxed);
}

// The window manager's close (Alt+F4, the task bar) is the Close command.
void WizardPage::closeEvent(QCloseEvent* event) {
    // Ignored, so Qt never closes the window itself; OnClose decides whether and how the program
    // ends.
    event->ignore();
    OnClose();
}

// Every page is a window of its own in the task bar, and none blocks or hides with another.
void WizardPage::showEvent(QShowEvent* event) {
    if (QWindow* window = windowHandle()) {
        // Without this, the Qt parent (the creator) would make the window transient for it, tying
        // the two together in the window manager.
        window->setTransientParent(nullptr);
    }
    TemplateDialog::showEvent(event);
}

} // namespace zr
