// The frame every wizard page shares: navigation, Close, Help, minimise, Stop, the busy guard.
#pragma once

#include "frame/TemplateDialog.h"

#include <QPointer>

#include <cstdint>
#include <exception>
#include <map>
#include <system_error>
#include <thread>
#include <utility>

class QEventLoop;

namespace zr {

class HelpMenu;

// A page is a frameless top-level window built from its dialog template. The page that creates the next one
// owns it (it is the next page's Qt parent), so deleting a page deletes the pages it made. The template's
// frame controls are bound by their role: help, close, closeicon, minimize, next, back, home, stop; a page
// overrides OnNext/OnBack/OnHome/OnStop for its own behaviour.
//
// A new page is one class plus its template res/dialogs/<id>.json:
//
//     class CMyPage : public zr::WizardPage {
//     public:
//         explicit CMyPage(zr::WizardPage* creator) : WizardPage(777, creator) { ... }
//         void OnNext() override { if (!IsBusy(QStringLiteral("next"))) CreateNextPage(m_pNextDlg); }
//     private:
//         QPointer<CNextPage> m_pNextDlg;
//     };
class WizardPage : public TemplateDialog {
    Q_OBJECT

public:
    // creator: the page that makes this one; null for the main page.
    WizardPage(int templateId, WizardPage* creator);
    // Joins what is left of the page's workers: a page is deleted only once none holds it, so each has returned
    // or is returning.
    ~WizardPage() override;

    // Runs this page as the program's main window: shows it and returns once Close has ended the program. The
    // page is not window-modal, so the pages it opens take input.
    void RunMainLoop();
    // What a worker does to the user's files: a save writes them, a scan only reads.
    enum class WorkerKind { Reads, Writes };

    // After the main loop: hides every page, tells every page's work to end (EndWork), waits until no worker that
    // writes holds a page, and waits a short while (kReaderWait) for those that only read. True when such workers
    // still hold pages: they are abandoned, and the pages must never be deleted (the program then ends without
    // tidying up, at once rather than when the last scan ends).
    static bool EndWorkers(WizardPage& mainPage);
    static constexpr int kReaderWaitMs = 300;
    // Hides every page and waits until no worker holds a page, so that deleting the pages never pulls one out
    // from under a worker.
    static void WaitForWorkers(WizardPage& mainPage);
    // True while any worker holds a page.
    static bool WorkersLeft() { return s_nHolds > 0; }

    WizardPage* Creator() const;
    WizardPage* MainPage();

    // The busy guard: while a worker runs, shows this page's wait message for command ("close", "back",
    // "home", "next", or a page's own) and returns true; the caller then does nothing else. Commands the
    // template gives no message for are never refused.
    bool IsBusy(const QString& command);

    // A worker that uses this page holds it for its whole run: a held page that its creator replaces is hidden
    // at once and deleted only when the last hold is released. Hold on the UI thread, before the worker
    // starts; Release from any thread, as the worker's very last use of the page.
    void Hold(WorkerKind kind);
    void Release(WorkerKind kind);
    // Runs work on a thread of its own that holds this page until work returns; false (and no hold) when no
    // thread could be started. Call on the UI thread. The page owns the thread and joins it on the UI thread once
    // work has returned.
    template <typename Work> bool StartHeldWorker(WorkerKind kind, Work work) {
        Hold(kind);
        const std::uint64_t id = ++m_nLastWorker;
        try {
            m_workers.emplace(id, std::thread([this, kind, id, work = std::move(work)]() mutable {
                                  work();
                                  ReleaseWorker(kind, id);
                              }));
            return true;
        } catch (const std::system_error&) {
            Release(kind);
            return false;
        }
    }

    // The frame commands, public so that tests and pages can issue them as a click would.
    void OnClose();
    void OnMinimize();
    void OnHelp();
    void OnHelpCommand(int command); // HelpMenu::kHelp, HelpMenu::kAbout; anything else (dismissed) does nothing
    virtual void OnNext() {}
    virtual void OnBack();
    virtual void OnHome();
    virtual void OnStop();

    // True once Close has asked the program to end (the main loop ends when the request is handled).
    bool IsQuitPosted() const;

protected:
    // The program is ending: the page tells its work to end as soon as it can, and to change nothing more on the
    // page. UI thread.
    virtual void EndWork() {}

    // Replaces the page in link by a new Page made by this page, shows it where this page is and hides this
    // one. An out-of-memory failure while building it leaves this page shown.
    // arguments: what this page hands the next one, after the creator.
    template <typename Page, typename... Arguments>
    void CreateNextPage(QPointer<Page>& link, Arguments&&... arguments) {
        try {
            RetirePage(link.data());
            link = new Page(this, std::forward<Arguments>(arguments)...);
            ShowInPlaceOf(*link, *this);
            hide();
        } catch (const std::exception&) {
            // This page stays as it was.
        }
    }

    // Shows page where shown is, moved as little as needed to be wholly on that screen. The position is given again
    // once the window is mapped: a window manager may place a new window by its own rules.
    static void ShowInPlaceOf(WizardPage& page, const WizardPage& shown);
    // An information icon pressed from the keyboard (it has the focus, the mouse is elsewhere) shows its tooltip at
    // once below itself, as hovering would.
    static void ExplainFromKeyboard(QWidget* icon);
    // Back and Home without the busy guard, for pages that do something before them.
    void GoBack();
    void GoHome();
    // Asks whether to stop the running worker; Yes sets the running flag to 0, the worker notices it. True on Yes.
    bool AskStop();
    // The look every page has while its work runs: Stop over the button it covers (Next, or Save), the wait
    // message, and the application's running flag raised, so that the busy guard refuses to leave. ShowIdleLook
    // turns it back.
    void ShowBusyLook(QWidget* covered);
    void ShowIdleLook(QWidget* covered);
    static constexpr int kWaitMessage = 1032;

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    static void RetirePage(WizardPage* page);
    void BindFrameControls();
    // Alt+letter for every captioned button, box and dot of the page, the letter underlined.
    void GiveAccessKeys();
    void PostQuit();
    void EndMainLoop();
    void ReleaseOnUiThread(WorkerKind kind);
    void ReleaseWorker(WorkerKind kind, std::uint64_t id);
    static void HideAll(WizardPage& mainPage);
    static void EndAllWork();

    HelpMenu* m_menuHelp;
    QWidget* m_btnStop = nullptr;
    QEventLoop* m_pMainLoop = nullptr;
    bool m_bQuitPosted = false;
    int m_nHolds = 0;
    std::map<std::uint64_t, std::thread> m_workers; // UI thread only
    std::uint64_t m_nLastWorker = 0;
    bool m_bRetired = false;
    static int s_nHolds;
    static int s_nWriterHolds;
};

} // namespace zr
