// A desktop for tests: boxes and dialogs answer from a script at once and every request is recorded.
#pragma once

#include "platform/Desktop.h"

#include <QList>
#include <QMutex>

#include <deque>
#include <functional>

namespace zr {

// Installs itself for its lifetime and puts back the desktop it replaced. Nothing modal ever opens, so a test
// that forgets to queue an answer still finishes: a notice then answers IDOK, a question IDNO, a dialog
// "cancelled".
class ScriptedDesktop : public Desktop {
public:
    ScriptedDesktop();
    ~ScriptedDesktop() override;
    ScriptedDesktop(const ScriptedDesktop&) = delete;
    ScriptedDesktop& operator=(const ScriptedDesktop&) = delete;

    void QueueAnswer(int button, bool checked = false);
    void QueueFileName(const QString& path);
    void QueueFileNames(const QStringList& paths);
    void QueueFolder(const QString& path);

    QList<MessageBoxRequest> Boxes() const;
    QStringList Texts() const; // the texts of the boxes shown, in order
    QStringList Addresses() const;
    int DialogCount() const;          // file and folder dialogs shown
    QStringList DialogTitles() const; // the titles and filters they were given, in order
    void Clear();

    // Called while a box is "open", before its answer is returned: lets a test look at the program then.
    std::function<void(const MessageBoxRequest&)> onMessageBox;
    // Whether the desktop has a handler for the addresses it is asked to open.
    bool opensAddresses = true;

    MessageBoxAnswer MessageBox(const MessageBoxRequest& request) override;
    QString OpenFileName(QWidget* owner, const QString& title, const QString& filter) override;
    QStringList OpenFileNames(QWidget* owner, const QString& title, const QString& filter) override;
    QString FolderName(QWidget* owner, const QString& title) override;
    bool OpenAddress(const QString& address) override;

private:
    QStringList NextPaths(const QString& title);

    mutable QMutex m_mutex;
    Desktop* m_pPrevious = nullptr;
    std::deque<MessageBoxAnswer> m_answers;
    std::deque<QStringList> m_paths;
    QList<MessageBoxRequest> m_boxes;
    QStringList m_addresses;
    int m_nDialogs = 0;
    QStringList m_dialogTitles;
};

} // namespace zr
