// Asks, before a save over several archives runs, for the password of each archive that holds encrypted entries:
// one masked field per archive, "the same for all" as a choice, and a way to skip every encrypted entry.
#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

#include <vector>

class QCheckBox;
class QLineEdit;

namespace zr {

class ArchivePasswordsDialog : public QDialog {
    Q_OBJECT

public:
    struct Texts {
        QString caption;
        QString prompt;
        QString same;
        QString ok;
        QString skip;
    };

    ArchivePasswordsDialog(QWidget* owner, const Texts& texts, const QStringList& archives);

    // Runs the dialog; a password per archive, in order, empty for those skipped (all of them when the user skips
    // or closes the dialog).
    static std::vector<QString> Ask(QWidget* owner, const Texts& texts, const QStringList& archives);

private:
    void OnSame();
    std::vector<QString> TakePasswords();

    QList<QLineEdit*> m_edits;
    QCheckBox* m_chkSame;
};

} // namespace zr
