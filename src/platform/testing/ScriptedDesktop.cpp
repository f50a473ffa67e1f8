// A desktop for tests: boxes and dialogs answer from a script at once and every request is recorded.
#include "platform/testing/ScriptedDesktop.h"

#include "platform/MessageBoxCodes.h"

namespace zr {

// Install hands back the desktop being replaced, and the destructor puts it back, so desktops
// nested in one test must be destroyed in reverse order for each to restore the right one.
ScriptedDesktop::ScriptedDesktop() : m_pPrevious(Desktop::Install(this)) {}

ScriptedDesktop::~ScriptedDesktop() {
    Desktop::Install(m_pPrevious);
}

void ScriptedDesktop::QueueAnswer(int button, bool checked) {
    QMutexLocker lock(&m_mutex);
    m_answers.push_back({button, checked});
}

void ScriptedDesktop::QueueFileName(const QString& path) {
    QueueFileNames(QStringList{path});
}

void ScriptedDesktop::QueueFileNames(const QStringList& paths) {
    QMutexLocker lock(&m_mutex);
    m_paths.push_back(paths);
}

// Folders share the file-name queue: paths are taken in the order dialogs open, whatever their
// kind, so QueueFolder("a") then QueueFileName("b") gives "a" to the first dialog of either kind.
void ScriptedDesktop::QueueFolder(const QString& path) {
    QueueFileNames(QStringList{path});
}

QList<MessageBoxRequest> ScriptedDesktop::Boxes() const {
    QMutexLocker lock(&m_mutex);
    return m_boxes;
}

QStringList ScriptedDesktop::Texts() const {
    QMutexLocker lock(&m_mutex);
    QStringList texts;
    for (const MessageBoxRequest& box : m_boxes) {
        texts << box.text;
    }
    return texts;
}

QStringList ScriptedDesktop::Addresses() const {
    QMutexLocker lock(&m_mutex);
    return m_addresses;
}

int ScriptedDesktop::DialogCount() const {
    QMutexLocker lock(&m_mutex);
    return m_nDialogs;
}

// The onMessageBox callback and opensAddresses are left as they are.
void ScriptedDesktop::Clear() {
    QMutexLocker lock(&m_mutex);
    m_answers.clear();
    m_paths.clear();
    m_boxes.clear();
    m_addresses.clear();
    m_nDialogs = 0;
    m_dialogTitles.clear();
}

MessageBoxAnswer ScriptedDesktop::MessageBox(const MessageBoxRequest& request) {
    // The answer used only when nothing is queued: a Yes/No question gets IDNO, anything else
    // IDOK, with the check box unticked.
    MessageBoxAnswer answer{(request.style & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK, false};
    {
        QMutexLocker lock(&m_mutex);
        m_boxes << request;
        if (!m_answers.empty()) {
            answer = m_answers.front();
            m_answers.pop_front();
        }
    }
    // The callback runs after the lock is released, so it may call Boxes() or Texts() without
    // blocking on the mutex.
    if (onMessageBox) {
        onMessageBox(request);
    }
    return answer;
}

QStringList ScriptedDesktop::DialogTitles() const {
    QMutexLocker lock(&m_mutex);
    return m_dialogTitles;
}

QStringList ScriptedDesktop::NextPaths(const QString& title) {
    QMutexLocker lock(&m_mutex);
    ++m_nDialogs;
    m_dialogTitles << title;
    // With nothing queued the list is empty, which OpenFileName and FolderName turn into an empty
    // string through value(0).
    if (m_paths.empty()) {
        return {};
    }
    QStringList paths = m_paths.front();
    m_paths.pop_front();
    return paths;
}

// The filter, not the title, is what DialogTitles records for a file dialog.
QString ScriptedDesktop::OpenFileName(QWidget*, const QString&, const QString& filter) {
    return NextPaths(filter).value(0);
}

QStringList ScriptedDesktop::OpenFileNames(QWidget*, const QString&, const QString& filter) {
    return NextPaths(filter);
}

QString ScriptedDesktop::FolderName(QWidget*, const QString& title) {
    return NextPaths(title).value(0);
}

// The address is recorded whether or not opensAddresses reports a handler.
bool ScriptedDesktop::OpenAddress(const QString& address) {
    QMutexLocker lock(&m_mutex);
    m_addresses << address;
    return opensAddresses;
}

} // namespace zr
