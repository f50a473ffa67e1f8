// Presses buttons of real modal dialogs in tests, however late they open.
#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

namespace zr {

// Every 10 ms looks for the active modal widget and, if it is a message box, records its text, ticks its check
// box when asked and clicks the button with the wanted text (or closes it otherwise). A single-shot timer is not
// enough when the box is opened later, by a worker's call.
class ModalDialogDriver : public QObject {
    Q_OBJECT

public:
    // buttonText: the text of the button to press ("&Yes", "OK"...); empty closes the dialog.
    explicit ModalDialogDriver(const QString& buttonText, bool tick = false);

    QStringList Texts() const { return m_texts; }
    QStringList CheckLabels() const { return m_checkLabels; }
    QStringList ButtonTexts() const { return m_buttonTexts; } // of the last box seen, without '&'
    int LastWidth() const { return m_lastWidth; }             // of the last box seen, in pixels

private:
    void Poll();

    QTimer m_timer;
    QString m_buttonText;
    bool m_bTick;
    QStringList m_texts;
    QStringList m_checkLabels;
    QStringList m_buttonTexts;
    int m_lastWidth = 0;
};

} // namespace zr
